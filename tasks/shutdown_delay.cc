// The Mausberry panel's "C": choose the shutdown delay of the switch script.

#include "core/globalproperties.h"
#include "dialogs/window_select_mousedelay.h"
#include "windows/windowKorvaneUpdater.h"

void windowKorvaneUpdater::btn_configdelay_Action(fw::PushButton&) {
  globalproperties::check_status();
  window_select_mousedelay::Instance()->Show();
}
