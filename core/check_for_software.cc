#include "core/globalproperties.h"
#include "core/work_files.h"
#include "framework/text.h"

namespace globalproperties {

void check_for_software() {
  using workfiles::kResultFile;
  const ScriptRun run =
      run_probe({"#!/bin/bash", "[ -f /etc/switch.sh.disabled ] && echo \"DISABLED\" >" +
                                    kResultFile + " || echo \"ENABLED\" >" + kResultFile + " "});
  if (run.Status != 0) ShowErrorReport(run.ErrorCode);

  // When no line can be read (no result file, an empty one, or a run that
  // timed out), the answer is true: the power-switch enable then tries to move
  // a parked script back, instead of downloading and installing the switch
  // script over /etc/rc.local on a guess. With no parked script that move
  // fails quietly: the step's status is that of its own removal, so the enable
  // still shows its success message. Only mv's message on the terminal, and
  // the power-switch lamp of the refresh that follows, which shows whether
  // /etc/switch.sh is there, tell otherwise.
  bool parked = true;
  if (!run.TimedOut) {
    ReadResultFile(kResultFile, Reading::EveryLine,
                   [&](const std::string& line) { parked = fw::TextEquals(line, "DISABLED"); });
  }
  mausberryinstalled = parked;
}

}  // namespace globalproperties
