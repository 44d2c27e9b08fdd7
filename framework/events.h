// How the framework delivers the program's events. Everything runs on the GUI
// thread, one handler at a time: a click or a timer tick that arrives while a
// handler, a modal box or a synchronous command is under way is not delivered
// (a tick is skipped, not queued).
#pragma once

#include <functional>

namespace fw {

enum class EventSource {
  User,    // a click or a key: refused while a handler runs
  Timer,   // a timer tick: skipped while a handler runs
  Nested,  // raised by the framework inside a handler (a window's Open): always runs
};

// Runs a handler of the program. An exception that the handler does not catch
// ends it: the framework shows it in an error box naming its kind and message,
// writes it to standard error, and the program keeps running. Gives false when
// the event was not delivered.
bool RunHandler(EventSource source, const std::function<void()>& handler);

// True while a handler of the program is under way.
bool HandlerRunning();

// Marks the program busy for its lifetime (a modal box, a synchronous
// command): like a running handler, no click or tick is delivered meanwhile.
class BusyScope {
 public:
  BusyScope();
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
};

}  // namespace fw
