#include "core/globalproperties.h"
#include "core/settings.h"
#include "core/work_files.h"
#include "framework/dialogs.h"
#include "framework/exceptions.h"
#include "framework/text.h"

namespace globalproperties {

bool check_internet_connectivity() {
  const ScriptRun run = run_probe({std::string("ping ") + settings::kPingHost +
                                   " -c1 > /dev/null && echo 'ALIVE' || echo 'DEAD' "},
                                  workfiles::kStepScript + " > " + workfiles::kResultFile);
  if (run.Status != 0) {
    ShowErrorReport(run.ErrorCode);
    return false;
  }
  // A ping that has not been answered within the probe time limit (a name
  // server that never answers, say) is no connection, as a missing answer is.
  if (run.TimedOut) return false;
  bool alive = false;
  try {
    ReadResultFile(workfiles::kResultFile, Reading::SingleLine,
                   [&](const std::string& line) { alive = fw::TextEquals(line, "ALIVE"); });
  } catch (const fw::IOException&) {
    fw::MessageBox("Error accessing ping file.");
    return false;
  }
  return alive;
}

bool WarnUnlessOnline() {
  if (check_internet_connectivity()) return true;
  fw::MsgBox("Connect to the internet before proceeding.");
  return false;
}

}  // namespace globalproperties
