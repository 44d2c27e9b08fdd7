// The step scripts that runs remove, kept for tests, and a failing removal,
// through the simulated Pi's wrapper of its real rm (see sim/README.md,
// "Real tools"): "rm /tmp/1.sh" is recorded in the command log and obeys the
// fault rules like a stub command, and `sim/ctl keep-steps` makes it first
// copy the script it removes to /run/sim/steps/N (N counting from 0) while
// that folder exists. Every other rm call goes straight to the real rm.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/sim_pi.h"

namespace testing_support {

// Wraps the Pi's rm for "rm /tmp/1.sh", unless it is wrapped already since
// the last reset.
inline void WrapStepScriptRemoval() {
  SimPi::Ctl("wrap \"rm /tmp/1.sh\"");
}

// From now on, until the next reset, the step scripts that runs remove are
// kept.
inline void KeepStepScripts() {
  SimPi::Ctl("keep-steps");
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
  SimPi::Ctl("forget-steps");
}

// From now on, when a step script that holds `marker` is removed, the
// result file at `path` holds `content` instead of what the script wrote
// (an empty content: a file without a line). Until the next reset.
void ReplaceResultOfStep(const std::string& marker, const std::string& path,
                         const std::string& content);

// From now on "rm /tmp/1.sh" reports STATUS (0 lifts the fault); the script
// is removed all the same.
inline void FailStepScriptRemoval(int status) {
  SimPi::Ctl("fail \"rm /tmp/1.sh\" " + std::to_string(status));
}

// From now on, until the next reset, the removal of a step script that holds
// the line `marker` reports STATUS, and every other removal reports 0: the
// failure is that run's alone, never a probe's before it or a refresh's
// after it, so an error box can only be that run's own report.
void FailRunOfStep(const std::string& marker, int status);

}  // namespace testing_support
