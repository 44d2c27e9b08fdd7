#include <sys/types.h>

#include <optional>

#include "core/globalproperties.h"
#include "core/work_files.h"
#include "framework/files.h"

namespace globalproperties {

std::unique_ptr<fw::Shell> NewCommandRunner() {
  workfiles::RequirePrivateTmp();
  auto runner = std::make_unique<fw::Shell>();
  // What the scripts install keeps the usual modes; the program's own files
  // get theirs explicitly.
  runner->SetUmask(022);
  runner->SetEnvironmentVariable("PATH",
                                 "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin");
  return runner;
}

ScriptRun run_script(const std::vector<std::string>& lines, const ScriptOptions& options) {
  workfiles::RequirePrivateTmp();

  // The step script is made anew, root-only, so that nothing else can change
  // what runs.
  if (std::optional<fw::FolderItem> item = fw::FolderItem::FromPath(workfiles::kStepScript)) {
    std::unique_ptr<fw::TextOutputStream> script = fw::TextOutputStream::CreateFresh(*item, 0700);
    for (const std::string& line : lines) script->WriteLine(line);
    script->Close();
  }

  std::vector<std::string> commands = {"chmod +x " + workfiles::kStepScript, options.RunCommand,
                                       options.RemovalCommand};
  commands.insert(commands.end(), options.FollowUps.begin(), options.FollowUps.end());
  return RunCommands(commands, options.Folder, options.TimeLimit);
}

ScriptRun RunCommands(const std::vector<std::string>& commands, const std::string& folder,
                      std::chrono::milliseconds timeLimit) {
  ScriptRun run;
  run.Runner = NewCommandRunner();
  run.Runner->TimeOut = static_cast<int>(timeLimit.count());
  // The program's working directory, unless the caller names a folder (an
  // install's, where its downloads lie). Whatever the caller still runs on
  // the runner afterwards runs in the program's working directory.
  run.Runner->SetWorkingDirectory(folder);
  for (const std::string& command : commands) {
    run.Runner->Execute(command);
    run.TimedOut = run.TimedOut || run.Runner->TimedOut();
  }
  run.Runner->SetWorkingDirectory("");

  run.Status = run.Runner->ExitCode();
  if (run.Status != 0) run.ErrorCode = run.Runner->ErrorCode();
  return run;
}

ScriptRun run_probe(const std::vector<std::string>& lines, const std::string& runCommand) {
  return run_script(lines, {.RunCommand = runCommand, .TimeLimit = probeTimeLimit});
}

}  // namespace globalproperties
