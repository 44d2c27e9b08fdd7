// The window "Select Shutdown Delay": the delay in minutes after which the
// power-switch script shuts the Pi down. SELECT stages the choice for the next
// power-switch install or GPS-time enable.
#pragma once

#include <string>

#include "framework/Controls.h"
#include "framework/EventClasses.h"

class window_select_mousedelay : public fw::DesignedWindowClass<window_select_mousedelay> {
 public:
  static constexpr const char* kQualifiedClassName =
      "window_select_mousedelay.window_select_mousedelay";

  fw::ComboBox* devicelist();
  fw::PushButton* btnselect();

  void btnselect_Action(fw::PushButton& button);

 protected:
  void Layout() override;

 private:
  friend DesignedWindowClass;
  void CreateControls0();
};
