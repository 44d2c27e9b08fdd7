// What the Select GPS and Select Shutdown Delay windows share: the names of
// their drop-down list `devicelist`, which also takes typed text, and of their
// "SELECT" button `btnselect`, the look-up of both, and the staging of the
// choice as "/tmp/2.sh".
#pragma once

#include <string>

#include "framework/controls.h"
#include "framework/event_classes.h"
#include "framework/window.h"

namespace selection {

inline constexpr const char* kListName = "devicelist";
inline constexpr const char* kButtonName = "btnselect";

// Stages the edit line with the interpreter line as "/tmp/2.sh", made
// executable but not run (a chmod failure shows the error report), then closes
// the window. The staging replaces whatever either window staged before.
void StageAndClose(fw::Window& window, const std::string& editLine);

// The window class D of a selection window: its list and its button, each
// looked up by name.
template <class D>
class SelectionWindowClass : public fw::DesignedWindowClass<D> {
 public:
  fw::ComboBox* devicelist() { return this->template ControlByName<fw::ComboBox>(kListName); }
  fw::PushButton* btnselect() { return this->template ControlByName<fw::PushButton>(kButtonName); }
};

}  // namespace selection
