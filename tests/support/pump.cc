#include "tests/support/pump.h"

#include <glib.h>

namespace testing_support {

namespace {

// How often PumpUntil looks at its condition when no event comes: a condition
// that no main-loop event announces (a file that a child process creates) is
// seen within this time.
constexpr guint kRecheckMs = 15;

gboolean SetFlag(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

gboolean KeepWaking(gpointer) {
  return G_SOURCE_CONTINUE;
}

}  // namespace

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  bool expired = false;
  // Wakes the blocking iteration below when the deadline passes, and now and
  // then before, so that the condition is looked at again.
  const guint timeout = g_timeout_add_full(G_PRIORITY_HIGH, static_cast<guint>(deadline.count()),
                                           SetFlag, &expired, nullptr);
  const guint recheck = g_timeout_add(kRecheckMs, KeepWaking, nullptr);
  bool held = done();
  while (!held && !expired) {
    g_main_context_iteration(nullptr, TRUE);
    held = done();
  }
  g_source_remove(recheck);
  if (!expired) g_source_remove(timeout);
  return held;
}

void PumpPending(std::chrono::milliseconds settle) {
  PumpUntil([] { return false; }, settle);
}

}  // namespace testing_support
