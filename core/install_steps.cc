#include "core/install_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>

#include "core/globalproperties.h"
#include "core/update_location.h"
#include "framework/exceptions.h"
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

// Whether the open file holds a configuration file's text: plain text whose
// first character that is not a blank (after a UTF-8 byte-order mark at its
// very start) is there and is not '<', and that holds no NUL byte. A web page
// or an XML document opens with '<' (after a comment, a <head> or a <meta>
// all the same), a UTF-16 text holds NUL bytes, and a file of blanks only is
// as empty as an empty one.
bool IsConfigurationText(int fd) {
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::size_t offset = 0;
  std::optional<char> first;  // the first character that is not a blank
  char buffer[4096];
  for (;;) {
    const ssize_t n = ReadSome(fd, buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i, ++offset) {
      const char c = buffer[i];
      if (c == '\0') return false;
      const bool mark = offset < kByteOrderMark.size() && c == kByteOrderMark[offset];
      if (!first && !mark && !std::isspace(static_cast<unsigned char>(c))) first = c;
    }
  }
  return first && *first != '<';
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
  if (kind == Fetched::File) return IsConfigurationText(fd.Get()) ? 0 : kEmptyDownloadCode;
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

// True when the run's status is 0; else shows the error report with its
// error code: false.
bool Passed(const ScriptRun& run) {
  return run.Status == 0 || PassOrReport(run.ErrorCode);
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

// Makes sure the folder's entries (a new or removed name) are on disk.
bool SyncFolderOf(const std::string& path) {
  const fw::UniqueFd folder(
      ::open(path.substr(0, path.rfind('/')).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return folder.Valid() && ::fsync(folder.Get()) == 0;
}

// Writes the record of an unfinished install anew, root-only, and makes sure
// it is on disk, so that neither a killed program nor a pulled plug loses it.
bool WriteRecord(const std::string& path) {
  static constexpr std::string_view kText = "begun; its last file not yet placed\n";
  if (path.empty() || !fw::RemovePath(path)) return false;
  fw::UniqueFd record(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  return record.Valid() && WriteAll(record.Get(), kText.data(), kText.size()) &&
         ::fsync(record.Get()) == 0 && record.Reset() == 0 && SyncFolderOf(path);
}

void RemoveRecord(const std::string& path) {
  if (!path.empty() && fw::RemovePath(path)) SyncFolderOf(path);
}

}  // namespace

bool FetchChecked(const std::string& command, const std::string& saved, Fetched kind,
                  const std::string& folder) {
  if (!Passed(RunCommands({command}, folder))) return false;
  return PassOrReport(CheckSaved(saved.starts_with("/") ? saved : folder + "/" + saved, kind));
}

bool InstallUnfinished(const std::string& record) {
  return !record.empty() && workfiles::IsOwnFile(record);
}

InstallSteps::InstallSteps(std::string record) : record_(std::move(record)) {}

bool InstallSteps::CheckedCommand(const std::string& command) const {
  return Passed(RunCommands({command}, folder_.Path()));
}

bool InstallSteps::CheckedFetch(const std::string& file, Fetched kind) const {
  return FetchChecked(FetchLine(file), file, kind, folder_.Path());
}

bool InstallSteps::UncheckedLines(const std::vector<std::string>& lines) const {
  return Passed(run_script(lines, {.Folder = folder_.Path()}));
}

bool InstallSteps::CheckedPlacement(const std::vector<std::string>& lines, const std::string& file,
                                    const std::string& into) const {
  if (std::find(kPlacementFolders.begin(), kPlacementFolders.end(), into) ==
      kPlacementFolders.end()) {
    // A leftover there would never be removed at start.
    throw fw::IOException(into + " is not one of the placement folders");
  }
  std::optional<fw::TemporaryFolder> beside;
  std::optional<FileId> copy;
  try {
    beside.emplace(into, kBesidePrefix);
    copy = CopyWhole(folder_.Path() + "/" + file, beside->Path() + "/" + file);
  } catch (const fw::IOException&) {
    // No folder could be made beside the target: nothing is placed.
  }
  if (!copy) return PassOrReport(kPlacementCode);
  if (!Passed(run_script(lines, {.Folder = beside->Path()}))) return false;
  return PassOrReport(IsFile(into + "/" + file, *copy) ? 0 : kPlacementCode);
}

bool InstallSteps::MarkUnfinished() const {
  return PassOrReport(WriteRecord(record_) ? 0 : kInstallRecordCode);
}

void InstallSteps::MarkFinished() const {
  RemoveRecord(record_);
}

void InstallSteps::FinishWithScript(const std::vector<std::string>& lines,
                                    const std::vector<std::string>& followUps,
                                    const std::string& success) const {
  ReportRun(run_script(lines, {.FollowUps = followUps, .Folder = folder_.Path()}), success);
}

void InstallSteps::FinishWithCommands(const std::vector<std::string>& commands,
                                      const std::string& success) const {
  ReportRun(RunCommands(commands, folder_.Path()), success);
}

void RemovePlacementLeftovers() {
  for (const std::string& folder : kPlacementFolders) {
    fw::TemporaryFolder::RemoveLeftovers(folder, kBesidePrefix);
  }
}

}  // namespace globalproperties
