#include "dialogs/window_select_usb_gps.h"

#include <optional>

#include "core/globalproperties.h"
#include "core/pending_choice.h"
#include "dialogs/SelectionWindow.h"
#include "framework/Dialogs.h"
#include "framework/Text.h"

void window_select_usb_gps::RegisterClass() {
  fw::RegisterClass(kQualifiedClassName, {"Layout", "CreateControls"});
}

fw::WindowRef<window_select_usb_gps> window_select_usb_gps::Instance() {
  RegisterClass();
  return fw::ImplicitInstance<window_select_usb_gps>();
}

bool window_select_usb_gps::IsEventImplemented(const std::string& eventName) {
  return fw::RuntimeIsEventHandled(this, kQualifiedClassName, eventName, true);
}

void window_select_usb_gps::Layout() {
  SetProperties(selection::Design("Select GPS"));
}

void window_select_usb_gps::CreateControls() {
  CreateControls0();
}

void window_select_usb_gps::CreateControls0() {
  // find_gps replaces the prompt row with the devices before the window shows.
  selection::CreateControls(*this, {"Select a device"},
                            sigc::mem_fun(*this, &window_select_usb_gps::btnselect_Action));
}

fw::ComboBox* window_select_usb_gps::devicelist() {
  return ControlByName<fw::ComboBox>(selection::kListName);
}

fw::PushButton* window_select_usb_gps::btnselect() {
  return ControlByName<fw::PushButton>(selection::kButtonName);
}

void window_select_usb_gps::btnselect_Action(fw::PushButton&) {
  using globalproperties::gpslocation;
  // A device line is "/dev/NODE - SERIAL": the path ends before the blank
  // ahead of the first hyphen. A text without a hyphen gives the empty path.
  const std::string text = devicelist()->Value();
  const int d = fw::IndexOf(text, "-");
  gpslocation = fw::Left(text, d - 1);
  const std::optional<std::string> edit = globalproperties::GpsDeviceEditLine(gpslocation);
  if (!edit) {
    // The window stays open, so that the typed text can be put right.
    fw::MessageBox(kDeviceRefused);
    return;
  }
  gpslocation = globalproperties::EscapeDeviceForEdit(gpslocation);
  selection::StageAndClose(*Instance(), *edit);
}
