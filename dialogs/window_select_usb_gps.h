// The window "Select GPS": the USB devices that the last scan found, from
// which the user chooses (or types) the device that gpsd reads. SELECT stages
// the choice for the next GPS-time enable or power-switch install.
#pragma once

#include <string>

#include "dialogs/selection_window_class.h"
#include "framework/controls.h"

class window_select_usb_gps : public selection::SelectionWindowClass<window_select_usb_gps> {
 public:
  static constexpr const char* kQualifiedClassName = "window_select_usb_gps.window_select_usb_gps";

  // Shown when a typed device text cannot be staged safely.
  static constexpr const char* kDeviceRefused =
      "That device cannot be chosen: a device name may not hold a double quote, $, a backtick, "
      "a backslash or a control character. Nothing was changed.";

  void btnselect_Action(fw::PushButton& button);

 protected:
  void Layout() override;

 private:
  friend DesignedWindowClass;
  void CreateControls0();
};
