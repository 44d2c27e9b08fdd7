/*
 * Fixture steps shared by the simulated-Pi tests: per-test setup and teardown, a fixed clock,
 * opening the main window with its opening output forgotten, and a fresh restart within one test.
 */
#include "tests/support/korvane_test.h"

#include "core/globalproperties.h"
#include "dialogs/window_korvaneupdates.h"
#include "dialogs/window_select_mousedelay.h"
#include "dialogs/window_select_usb_gps.h"
#include "framework/dialogs.h"
#include "framework/window.h"
#include "windows/AboutWindow.h"
#include "windows/windowKorvaneUpdater.h"

namespace testing_support {

void KorvaneTest::SetUp() {
  SimPi::Reset(Scenario());
  globalproperties::SetUpProperties();
  ui_ = &InstallScriptedUserInterface();
}

void KorvaneTest::TearDown() {
  CloseAllWindows();
  fw::DateTime::SetClockForTesting(nullptr);
  fw::SetUserInterface(nullptr);
  ui_ = nullptr;
}

void KorvaneTest::FixClock(const fw::DateTime& at) {
  // The value is captured by copy, so the caller's object need not outlive the call; TearDown
  // removes the clock.
  fw::DateTime::SetClockForTesting([at] { return at; });
}

windowKorvaneUpdater& KorvaneTest::OpenMain() {
  auto window = windowKorvaneUpdater::Instance();
  // Cleared after Instance, so the messages and commands of a window opened by this call are
  // dropped too.
  Ui().shown.clear();
  SimPi::ClearCommands();
  return *window;
}

windowKorvaneUpdater& KorvaneTest::FreshMain(const std::string& scenario,
                                             const std::function<void()>& prepare) {
  CloseAllWindows();
  SimPi::Reset(scenario);
  // Runs before the main window opens, so its opening refresh sees what prepare changed.
  if (prepare) prepare();
  globalproperties::SetUpProperties();
  return OpenMain();
}

void CloseAllWindows() {
  for (const char* name :
       {windowKorvaneUpdater::kQualifiedClassName, AboutWindow::kQualifiedClassName,
        window_korvaneupdates::kQualifiedClassName, window_select_usb_gps::kQualifiedClassName,
        window_select_mousedelay::kQualifiedClassName}) {
    if (fw::Window* window = fw::GetImplicitWindow(name)) window->Close();
  }
  PumpPending(std::chrono::milliseconds(20));
}

}  // namespace testing_support
