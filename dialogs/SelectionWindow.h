// What the Select GPS and Select Shutdown Delay windows share: the same frame,
// a drop-down list `devicelist` that also takes typed text above a "SELECT"
// button `btnselect`, and the staging of the choice as "/tmp/2.sh".
#pragma once

#include <sigc++/sigc++.h>

#include <string>
#include <vector>

#include "framework/Controls.h"
#include "framework/Window.h"

namespace selection {

inline constexpr const char* kListName = "devicelist";
inline constexpr const char* kButtonName = "btnselect";

// The design-time properties of a selection window with the given title.
fw::WindowProperties Design(const std::string& title);

// Creates `devicelist` with the rows (the first one selected) and then
// `btnselect`, each added to the window under its name, fetched back by that
// name and given its design-time properties; binds `onSelect` to the button.
void CreateControls(fw::Window& window, const std::vector<std::string>& rows,
                    const sigc::slot<void(fw::PushButton&)>& onSelect);

// Stages the edit line with the interpreter line as "/tmp/2.sh", made
// executable but not run (a chmod failure shows the error report), then closes
// the window. The staging replaces whatever either window staged before.
void StageAndClose(fw::Window& window, const std::string& editLine);

}  // namespace selection
