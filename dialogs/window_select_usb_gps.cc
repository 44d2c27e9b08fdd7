#include "dialogs/window_select_usb_gps.h"

#include <optional>

#include "core/globalproperties.h"
#include "core/pending_choice.h"
#include "dialogs/selection_window_class.h"
#include "framework/control_table.h"
#include "framework/dialogs.h"
#include "framework/text.h"

namespace {

using W = window_select_usb_gps;

// The window's controls in creation order.
// find_gps replaces the prompt row with the devices before the window shows.
// clang-format off
const fw::ControlDesign kControls[] = {
    {.Name = selection::kListName, .Class = fw::Class<fw::ComboBox>, .Left = 20, .Top = 20, .Width = 509, .Height = 22, .TabIndex = 0, .InitialRows = {"Select a device"}, .ListIndex = 0},
    {.Name = selection::kButtonName, .Class = fw::Class<fw::PushButton>, .Caption = "SELECT", .Left = 234, .Top = 47, .Width = 80, .Height = 22, .TabIndex = 1, .Default = true, .Handler = &W::btnselect_Action},
};
// clang-format on

}  // namespace

void window_select_usb_gps::Layout() {
  SetProperties(
      {.Title = "Select GPS", .Width = 549, .Height = 76, .Type = 1, .HasMinimizeButton = false});
}

void window_select_usb_gps::CreateControls0() {
  fw::MakeControls(*this, kControls);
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
