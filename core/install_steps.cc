#include "core/install_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "core/globalproperties.h"
#include "core/update_location.h"
#include "framework/shell.h"
#include "framework/unique_fd.h"

namespace globalproperties {

namespace {

// What the saved file holds, told by the check's code: 0 when it is fit to
// be moved into place or run. Never follows a link and never waits on a FIFO;
// anything but a regular file counts as nothing saved.
int CheckSaved(const std::string& path, Fetched kind) {
  fw::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
    return kEmptyDownloadCode;
  }
  if (kind == Fetched::File) return 0;
  char head[2] = {};
  ssize_t n;
  do {
    n = ::read(fd.Get(), head, sizeof head);
  } while (n < 0 && errno == EINTR);
  return n == 2 && head[0] == '#' && head[1] == '!' ? 0 : kNotAScriptCode;
}

// True when the status is 0; else shows the error report with it: false.
bool PassOrReport(int status) {
  if (status == 0) return true;
  ShowErrorReport(status);
  return false;
}

}  // namespace

bool FetchChecked(const std::string& command, const std::string& saved, Fetched kind,
                  const std::string& folder) {
  const std::unique_ptr<fw::Shell> runner = NewCommandRunner();
  if (!folder.empty()) runner->SetWorkingDirectory(folder);
  runner->Execute(command);
  if (runner->ExitCode() != 0) return PassOrReport(runner->ErrorCode());
  return PassOrReport(CheckSaved(saved.starts_with("/") ? saved : folder + "/" + saved, kind));
}

bool InstallSteps::Command(const std::string& command) const {
  const std::unique_ptr<fw::Shell> runner = NewCommandRunner();
  runner->SetWorkingDirectory(folder_.Path());
  runner->Execute(command);
  return runner->ExitCode() == 0 || PassOrReport(runner->ErrorCode());
}

bool InstallSteps::Fetch(const std::string& file, Fetched kind) const {
  return FetchChecked(FetchLine(file), file, kind, folder_.Path());
}

bool InstallSteps::Script(const std::vector<std::string>& lines,
                          const std::vector<std::string>& followUps) const {
  const ScriptRun run = run_script(lines, {.FollowUps = followUps, .Folder = folder_.Path()});
  return run.Status == 0 || PassOrReport(run.ErrorCode);
}

void InstallSteps::Finish(const std::vector<std::string>& lines,
                          const std::vector<std::string>& followUps,
                          const std::string& success) const {
  ReportRun(run_script(lines, {.FollowUps = followUps, .Folder = folder_.Path()}), success);
}

}  // namespace globalproperties
