#include "dialogs/window_select_mousedelay.h"

#include <cstdint>
#include <limits>

#include "core/globalproperties.h"
#include "core/pending_choice.h"
#include "dialogs/SelectionWindow.h"
#include "framework/Dialogs.h"
#include "framework/Text.h"

void window_select_mousedelay::RegisterClass() {
  fw::RegisterClass(kQualifiedClassName, {"Layout", "CreateControls"});
}

fw::WindowRef<window_select_mousedelay> window_select_mousedelay::Instance() {
  RegisterClass();
  return fw::ImplicitInstance<window_select_mousedelay>();
}

bool window_select_mousedelay::IsEventImplemented(const std::string& eventName) {
  return fw::RuntimeIsEventHandled(this, kQualifiedClassName, eventName, true);
}

void window_select_mousedelay::Layout() {
  SetProperties(selection::Design("Select Shutdown Delay"));
}

void window_select_mousedelay::CreateControls() {
  CreateControls0();
}

void window_select_mousedelay::CreateControls0() {
  selection::CreateControls(*this, {"Select a Delay in Minutes", "1", "2", "3", "4", "5"},
                            sigc::mem_fun(*this, &window_select_mousedelay::btnselect_Action));
}

fw::ComboBox* window_select_mousedelay::devicelist() {
  return ControlByName<fw::ComboBox>(selection::kListName);
}

fw::PushButton* window_select_mousedelay::btnselect() {
  return ControlByName<fw::PushButton>(selection::kButtonName);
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
