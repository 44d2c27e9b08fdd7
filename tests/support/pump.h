// Runs the GUI main loop in tests, without sleeping.
#pragma once

#include <chrono>
#include <functional>

namespace testing_support {

// Iterates the default main context until `done` holds or the deadline passes;
// gives whether it held. `done` is looked at after each event, and every few
// milliseconds when none comes, so that it may wait for what no event
// announces (a file that a child process writes).
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds deadline = std::chrono::seconds(10));

// Handles whatever is pending now, and lets the windows draw.
void PumpPending(std::chrono::milliseconds settle = std::chrono::milliseconds(50));

}  // namespace testing_support
