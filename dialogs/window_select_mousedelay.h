// The window "Select Shutdown Delay": the delay in minutes after which the
// power-switch script shuts the Pi down. SELECT stages the choice for the next
// power-switch install or GPS-time enable.
#pragma once

#include <string>

#include "framework/Controls.h"
#include "framework/Window.h"

class window_select_mousedelay : public fw::Window {
 public:
  static constexpr const char* kQualifiedClassName =
      "window_select_mousedelay.window_select_mousedelay";

  // Registers the class with the events it handles; later calls do nothing.
  static void RegisterClass();

  // The open Select Shutdown Delay window, or a new one (never shown by this
  // call).
  static fw::WindowRef<window_select_mousedelay> Instance();

  std::string QualifiedClassName() const override { return kQualifiedClassName; }
  bool IsEventImplemented(const std::string& eventName) override;

  fw::ComboBox* devicelist();
  fw::PushButton* btnselect();

  void btnselect_Action(fw::PushButton& button);

 protected:
  void Layout() override;
  void CreateControls() override;

 private:
  void CreateControls0();
};
