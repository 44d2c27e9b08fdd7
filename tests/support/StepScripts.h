// The step scripts that runs remove, kept for tests, and a failing removal.
// The simulated Pi has no rm stub: its real rm (in the throw-away /usr/bin,
// renewed by every reset) is wrapped instead. "rm /tmp/1.sh" then first
// copies the script it removes to /run/sim/steps/N (N counting from 0) while
// that folder exists, and obeys the simulator's fault rules like a stub
// command, so `sim/ctl fail "rm /tmp/1.sh" STATUS` makes the removal report
// STATUS. Every other rm call goes straight to the real rm.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/SimPi.h"

namespace testing_support {

// Wraps the Pi's rm, unless it is wrapped already since the last reset.
inline void WrapStepScriptRemoval() {
  ASSERT_EQ(SimPi::Sh("[ -e /usr/bin/rm.real ] && exit 0\n"
                      "cp /usr/bin/rm /usr/bin/rm.real && cat > /usr/bin/rm <<'EOF' &&"
                      " chmod 755 /usr/bin/rm\n"
                      "#!/bin/sh\n"
                      "[ \"$*\" = /tmp/1.sh ] || exec /usr/bin/rm.real \"$@\"\n"
                      "if [ -f /tmp/1.sh ] && [ -d /run/sim/steps ]; then\n"
                      "  n=0\n"
                      "  while [ -e /run/sim/steps/$n ]; do n=$((n + 1)); done\n"
                      "  /usr/bin/cp /tmp/1.sh /run/sim/steps/$n\n"
                      "fi\n"
                      "/usr/bin/rm.real /tmp/1.sh\n"
                      "real=$?\n"
                      "[ -d /run/sim ] || exit $real\n"
                      ". /usr/local/sbin/_lib.sh\n"
                      "sim_begin \"$@\"\n"
                      "exit $real\n"
                      "EOF\n"),
            0);
}

// From now on, until the next reset, the step scripts that runs remove are
// kept.
inline void KeepStepScripts() {
  WrapStepScriptRemoval();
  ASSERT_EQ(SimPi::Sh("mkdir -p /run/sim/steps"), 0);
}

// The step scripts removed since they were first kept (or the last
// ForgetStepScripts), oldest first.
inline std::vector<std::string> RemovedStepScripts() {
  std::vector<std::string> scripts;
  for (int n = 0; SimPi::Exists("/run/sim/steps/" + std::to_string(n)); ++n) {
    scripts.push_back(SimPi::ReadFile("/run/sim/steps/" + std::to_string(n)));
  }
  return scripts;
}

// The first of them; empty when none was removed.
inline std::string FirstRemovedStepScript() {
  const std::vector<std::string> scripts = RemovedStepScripts();
  return scripts.empty() ? std::string() : scripts.front();
}

// The removed step scripts less the probes' (the internet gate's, the status
// refresh's, the power-switch probe's): what the action itself ran.
inline std::vector<std::string> ActionStepScripts() {
  std::vector<std::string> scripts = RemovedStepScripts();
  std::erase_if(scripts, [](const std::string& script) {
    return script.find("/tmp/x") != std::string::npos || script.find("ping ") != std::string::npos;
  });
  return scripts;
}

inline void ForgetStepScripts() {
  SimPi::Sh("rm -f /run/sim/steps/*");
}

// From now on "rm /tmp/1.sh" reports STATUS (0 lifts the fault); the script
// is removed all the same.
inline void FailStepScriptRemoval(int status) {
  WrapStepScriptRemoval();
  SimPi::Ctl("fail \"rm /tmp/1.sh\" " + std::to_string(status));
}

}  // namespace testing_support
