/*
 * Runs the GLib main loop from a test until a condition holds or a deadline passes, or for a fixed
 * settling time.
 */
#include "tests/support/Pump.h"

#include <glib.h>

namespace testing_support {

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  bool expired = false;
  // Wakes the blocking iteration below when the deadline passes.
  const guint timeout = g_timeout_add_full(
      G_PRIORITY_HIGH, static_cast<guint>(deadline.count()),
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired, nullptr);
  bool held = done();
  while (!held && !expired) {
    g_main_context_iteration(nullptr, TRUE);
    held = done();
  }
  // An expired timer removed itself by returning G_SOURCE_REMOVE, so only a pending one is removed
  // here.
  if (!expired) g_source_remove(timeout);
  return held;
}

void PumpPending(std::chrono::milliseconds settle) {
  PumpUntil([] { return false; }, settle);
}

}  // namespace testing_support
