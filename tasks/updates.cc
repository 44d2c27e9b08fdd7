// "Check for Korvane Updates" in the main window's General group.

#include "core/globalproperties.h"
#include "dialogs/window_korvaneupdates.h"
#include "windows/windowKorvaneUpdater.h"

// Refreshes the status, then shows the one Updates window (the open one, if
// any) and returns at once.
void windowKorvaneUpdater::btncheckforupdates_Action(fw::PushButton&) {
  globalproperties::check_status();
  window_korvaneupdates::Instance()->Show();
}
