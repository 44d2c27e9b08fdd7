// The window "Select Shutdown Delay": the delay in minutes after which the
// power-switch script shuts the Pi down. SELECT stages the choice for the next
// power-switch install or GPS-time enable.
#pragma once

#include <string>

#include "dialogs/selection_window_class.h"
#include "framework/controls.h"

class window_select_mousedelay : public selection::SelectionWindowClass<window_select_mousedelay> {
 public:
  static constexpr const char* kQualifiedClassName =
      "window_select_mousedelay.window_select_mousedelay";

  void btnselect_Action(fw::PushButton& button);

 protected:
  void Layout() override;

 private:
  friend DesignedWindowClass;
  void CreateControls0();
};
