/*
 * SetUp resets the simulated Pi to the scenario, restores the module state and installs scripted
 * dialogs; TearDown closes the known windows, then lifts the test clock and the interface.
 */
#include "tests/support/KorvaneTest.h"

#include "core/globalproperties.h"
#include "framework/DateTime.h"
#include "framework/Dialogs.h"
#include "framework/Window.h"

namespace testing_support {

void KorvaneTest::SetUp() {
  SimPi::Reset(Scenario());
  globalproperties::SetUpProperties();
  ui_ = &InstallScriptedUserInterface();
}

void KorvaneTest::TearDown() {
  // Windows close first, while the scripted interface is still installed.
  CloseAllWindows();
  fw::DateTime::SetClockForTesting(nullptr);
  fw::SetUserInterface(nullptr);
  ui_ = nullptr;
}

void CloseAllWindows() {
  for (const char* name :
       {"windowKorvaneUpdater.windowKorvaneUpdater", "AboutWindow.AboutWindow",
        "window_korvaneupdates.window_korvaneupdates",
        "window_select_usb_gps.window_select_usb_gps",
        "window_select_mousedelay.window_select_mousedelay"}) {
    if (fw::Window* window = fw::GetImplicitWindow(name)) window->Close();
  }
  PumpPending(std::chrono::milliseconds(20));
}

}  // namespace testing_support
