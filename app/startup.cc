#include "app/startup.h"

#include <optional>
#include <string>

#include "app/KorvaneUpdaterApp.h"
#include "core/globalproperties.h"
#include "core/work_files.h"
#include "dialogs/window_korvaneupdates.h"
#include "dialogs/window_select_mousedelay.h"
#include "dialogs/window_select_usb_gps.h"
#include "framework/application.h"
#include "framework/dialogs.h"
#include "windows/AboutWindow.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

// The classes of the program, before any window exists: the application
// class, the module state, then the window classes in their fixed order.
void SetUpClasses() {
  KorvaneUpdaterApp::RegisterClass();
  globalproperties::SetUpProperties();
  windowKorvaneUpdater::_wrapper_AsyncShell::RegisterClass();
  windowKorvaneUpdater::_wrapper_Timer1::RegisterClass();
  windowKorvaneUpdater::RegisterClass();
  AboutWindow::RegisterClass();
  window_korvaneupdates::RegisterClass();
  window_select_usb_gps::RegisterClass();
  window_select_mousedelay::RegisterClass();
}

}  // namespace

int RunKorvaneUpdater() {
  // First of all, while the program has no other thread: every script and
  // what it starts will see the private /tmp.
  const std::optional<std::string> noScripts = globalproperties::workfiles::UsePrivateTmp();

  SetUpClasses();
  fw::Application::SetHiDPI(true);

  KorvaneUpdaterApp app;
  app.Constructor();
  app.SetVersion(1, 0, 0, 0, 0, "", "", "");

  // Another copy runs: this one says so in one box and ends, touching
  // nothing (no window, so no refresh and no script).
  if (globalproperties::workfiles::AnotherCopyRuns()) {
    return app.Run([&noScripts] { fw::MessageBox(*noScripts); });
  }

  // The application's Open installs the style sheet before the default window
  // is first laid out, so every button gets exactly its designed size.
  // Without the private /tmp the window still opens (its refresh runs no
  // probe) and the user is told once why nothing will run.
  return app.Run([&noScripts] {
    windowKorvaneUpdater::Instance();
    if (noScripts) fw::MessageBox(*noScripts);
  });
}
