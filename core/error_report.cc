/*
 * Turns a script run's outcome into one modal box: the success text when the last command's status
 * is 0, else the prefixed error code.
 */
#include "core/globalproperties.h"
#include "framework/dialogs.h"
#include "framework/text.h"

namespace globalproperties {

void ShowErrorReport(int errorCode, const std::string& prefix) {
  fw::MessageBox(prefix + fw::Str(errorCode));
}

void ReportRun(const ScriptRun& run, const std::string& success) {
  if (run.Status == 0) {
    fw::MsgBox(success);
  } else {
    // A failed run is always reported with the default prefix, never a caller's.
    ShowErrorReport(run.ErrorCode);
  }
}

}  // namespace globalproperties
