#include <optional>

#include "core/globalproperties.h"
#include "core/pending_choice.h"
#include "core/work_files.h"
#include "framework/files.h"

namespace globalproperties {

void WriteStagedScript(const std::string& editLine) {
  // Made anew and root-only: the next GPS-time enable or power-switch install
  // runs this file as root, so nobody else may have a hand in it.
  workfiles::RequirePrivateTmp();
  if (std::optional<fw::FolderItem> item = fw::FolderItem::FromPath(workfiles::kStagedScript)) {
    std::unique_ptr<fw::TextOutputStream> script = fw::TextOutputStream::CreateFresh(*item, 0700);
    script->WriteLine(kStagedInterpreterLine);
    script->WriteLine(editLine);
    script->Close();
  }
  std::unique_ptr<fw::Shell> runner = NewCommandRunner();
  runner->Execute("chmod +x " + workfiles::kStagedScript);
  if (runner->ExitCode() != 0) ShowErrorReport(runner->ErrorCode());
}

}  // namespace globalproperties
