#include "core/install_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <memory>
#include <optional>
#include <string_view>

#include "core/globalproperties.h"
#include "core/update_location.h"
#include "framework/exceptions.h"
#include "framework/shell.h"
#include "framework/unique_fd.h"

namespace globalproperties {

namespace {

// The folders beside a target that a file is copied into before its
// placement: hidden, with the program's per-run prefix.
const std::string kBesidePrefix = std::string(".") + workfiles::kRunFolderPrefix;

// read(2), tried again when a signal interrupts it.
ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
  ssize_t n;
  do {
    n = ::read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

// Up to `size` bytes of the open file from its first one that is not a
// blank, a line end or part of a UTF-8 byte-order mark at its very start.
std::string Opening(int fd, std::size_t size) {
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string opening;
  std::size_t offset = 0;
  char buffer[4096];
  while (opening.size() < size) {
    const ssize_t n = ReadSome(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n && opening.size() < size; ++i, ++offset) {
      const char c = buffer[i];
      const bool mark = offset < kByteOrderMark.size() && c == kByteOrderMark[offset];
      if (opening.empty() && (mark || std::isspace(static_cast<unsigned char>(c)))) continue;
      opening += c;
    }
  }
  return opening;
}

// Whether a file that opens so is a markup document: a web page (a server's
// error page, a captive portal's) or another XML document.
bool IsMarkup(std::string opening) {
  for (char& c : opening) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return opening.starts_with("<!doctype html") || opening.starts_with("<html") ||
         opening.starts_with("<?xml");
}

// What the saved file holds, told by the check's code: 0 when it is fit to
// be moved into place or run. Never follows a link and never waits on a FIFO;
// anything but a regular file counts as nothing saved.
int CheckSaved(const std::string& path, Fetched kind) {
  fw::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
    return kEmptyDownloadCode;
  }
  if (kind == Fetched::File) return IsMarkup(Opening(fd.Get(), 16)) ? kEmptyDownloadCode : 0;
  char head[2] = {};
  const ssize_t n = ReadSome(fd.Get(), head, sizeof head);
  return n == 2 && head[0] == '#' && head[1] == '!' ? 0 : kNotAScriptCode;
}

// True when the status is 0; else shows the error report with it: false.
bool PassOrReport(int status) {
  if (status == 0) return true;
  ShowErrorReport(status);
  return false;
}

// A file as the system knows it, whatever its name.
struct FileId {
  dev_t device;
  ino_t inode;
};

// Writes all of the bytes, or false.
bool WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copies the regular file `from` to the new file `to`, with its mode, and
// makes sure every byte is on disk. Nothing when any of it fails (a full
// disk among all else); what was made of `to` is then the caller's to remove.
std::optional<FileId> CopyWhole(const std::string& from, const std::string& to) {
  fw::UniqueFd in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat source {};
  if (!in.Valid() || ::fstat(in.Get(), &source) != 0 || !S_ISREG(source.st_mode)) {
    return std::nullopt;
  }
  fw::UniqueFd out(
      ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
  if (!out.Valid()) return std::nullopt;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ReadSome(in.Get(), buffer, sizeof buffer);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    if (!WriteAll(out.Get(), buffer, static_cast<std::size_t>(n))) return std::nullopt;
  }
  struct stat copy {};
  if (::fchmod(out.Get(), source.st_mode & 07777) != 0 || ::fsync(out.Get()) != 0 ||
      ::fstat(out.Get(), &copy) != 0 || out.Reset() != 0) {
    return std::nullopt;
  }
  return FileId{copy.st_dev, copy.st_ino};
}

// Whether what stands at the path (not following a link) is that file.
bool IsFile(const std::string& path, const FileId& id) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == id.device &&
         st.st_ino == id.inode;
}

}  // namespace

bool FetchChecked(const std::string& command, const std::string& saved, Fetched kind,
                  const std::string& folder) {
  const std::unique_ptr<fw::Shell> runner = NewCommandRunner();
  runner->SetWorkingDirectory(folder);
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

bool InstallSteps::Script(const std::vector<std::string>& lines) const {
  const ScriptRun run = run_script(lines, {.Folder = folder_.Path()});
  return run.Status == 0 || PassOrReport(run.ErrorCode);
}

bool InstallSteps::Place(const std::vector<std::string>& lines, const std::string& file,
                         const std::string& into) const {
  std::optional<fw::TemporaryFolder> beside;
  std::optional<FileId> copy;
  try {
    beside.emplace(into, kBesidePrefix);
    copy = CopyWhole(folder_.Path() + "/" + file, beside->Path() + "/" + file);
  } catch (const fw::IOException&) {
    // No folder could be made beside the target: nothing is placed.
  }
  if (!copy) return PassOrReport(kPlacementCode);
  const ScriptRun run = run_script(lines, {.Folder = beside->Path()});
  if (run.Status != 0) return PassOrReport(run.ErrorCode);
  return PassOrReport(IsFile(into + "/" + file, *copy) ? 0 : kPlacementCode);
}

void InstallSteps::Finish(const std::vector<std::string>& lines,
                          const std::vector<std::string>& followUps,
                          const std::string& success) const {
  ReportRun(run_script(lines, {.FollowUps = followUps, .Folder = folder_.Path()}), success);
}

void InstallSteps::Finish(const std::vector<std::string>& commands,
                          const std::string& success) const {
  ScriptRun run{.Runner = NewCommandRunner()};
  run.Runner->SetWorkingDirectory(folder_.Path());
  for (const std::string& command : commands) run.Runner->Execute(command);
  run.Status = run.Runner->ExitCode();
  if (run.Status != 0) run.ErrorCode = run.Runner->ErrorCode();
  ReportRun(run, success);
}

}  // namespace globalproperties
