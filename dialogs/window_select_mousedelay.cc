#include "dialogs/window_select_mousedelay.h"

#include <cstdint>
#include <limits>

#include "core/globalproperties.h"
#include "core/pending_choice.h"
#include "dialogs/selection_window_class.h"
#include "framework/control_table.h"
#include "framework/dialogs.h"
#include "framework/text.h"

namespace {

using W = window_select_mousedelay;

// The window's controls in creation order.
// clang-format off
const fw::ControlDesign kControls[] = {
    {.Name = selection::kListName, .Class = fw::Class<fw::ComboBox>, .Left = 20, .Top = 20, .Width = 509, .Height = 22, .TabIndex = 0, .InitialRows = {"Select a Delay in Minutes", "1", "2", "3", "4", "5"}, .ListIndex = 0},
    {.Name = selection::kButtonName, .Class = fw::Class<fw::PushButton>, .Caption = "SELECT", .Left = 234, .Top = 47, .Width = 80, .Height = 22, .TabIndex = 1, .Default = true, .Handler = &W::btnselect_Action},
};
// clang-format on

}  // namespace

void window_select_mousedelay::Layout() {
  SetProperties({.Title = "Select Shutdown Delay",
                 .Width = 549,
                 .Height = 76,
                 .Type = 1,
                 .HasMinimizeButton = false});
}

void window_select_mousedelay::CreateControls0() {
  fw::MakeControls(*this, kControls);
}

void window_select_mousedelay::btnselect_Action(fw::PushButton&) {
  using globalproperties::mousedelay;
  mousedelay = 0;
  // The prompt row and any text without a leading number read as 0.
  const double minutes = fw::Val(devicelist()->Text());
  if (!(minutes > 0)) {
    fw::MsgBox("You need to select a number, duh!");
    Instance()->Close();
    return;
  }
  // Whole minutes, truncated toward zero (0.5 stages 0), at most the largest
  // 32-bit number.
  constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
  mousedelay = minutes >= kLargest ? kLargest : static_cast<std::int32_t>(minutes);
  selection::StageAndClose(*Instance(), globalproperties::DelayEditLine(mousedelay));
}
