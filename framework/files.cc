#include "framework/files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glibmm/miscutils.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "framework/exceptions.h"

namespace fw {

namespace {

std::string ErrorText(int error) {
  return std::strerror(error);
}

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  throw IOException(what + " " + path + ": " + ErrorText(error));
}

// Deep enough for any real folder; a deeper one is refused rather than
// exhausting descriptors or stack.
constexpr int kMaxDepth = 128;

bool RemoveEntry(int dirFd, const char* name, int depth);

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// Empties the folder open at `fd`, entries of entries first.
bool RemoveContents(int fd, int depth) {
  // A few passes: entries that appear while the folder is read are caught by
  // the next pass.
  for (int pass = 0; pass < 3; ++pass) {
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return false;
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(copy));
    if (!dir) {
      ::close(copy);
      return false;
    }
    rewinddir(dir.get());
    bool any = false;
    bool ok = true;
    while (dirent* entry = readdir(dir.get())) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      any = true;
      if (!RemoveEntry(fd, entry->d_name, depth + 1)) ok = false;
    }
    if (!ok) return false;
    if (!any) return true;
  }
  return true;
}

// Removes the entry `name` of the folder open at `dirFd`, without following a
// symbolic link at any step.
bool RemoveEntry(int dirFd, const char* name, int depth) {
  if (depth > kMaxDepth) return false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (unlinkat(dirFd, name, 0) == 0 || errno == ENOENT) return true;
    if (errno != EISDIR && errno != EPERM) return false;
    UniqueFd sub(openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!sub.Valid()) {
      if (errno == ENOENT) return true;
      // Replaced by something that is not a folder meanwhile: unlink again.
      if (errno == ENOTDIR || errno == ELOOP) continue;
      return false;
    }
    if (!RemoveContents(sub.Get(), depth)) return false;
    if (unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT) return true;
    if (errno != ENOTEMPTY && errno != EEXIST && errno != ENOTDIR) return false;
  }
  return false;
}

}  // namespace

FolderItem::FolderItem(std::string absolutePath) : path_(std::move(absolutePath)) {}

std::optional<FolderItem> FolderItem::FromPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return std::nullopt;
  return FolderItem(path);
}

bool FolderItem::Exists() const {
  struct stat info {};
  return !path_.empty() && ::stat(path_.c_str(), &info) == 0;
}

FolderItem SpecialFolder::UserHome() {
  return FolderItem(Glib::get_home_dir());
}

bool RemovePath(const std::string& path) {
  std::string target = path;
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  if (target.empty() || target == "/") return false;
  const std::string::size_type slash = target.rfind('/');
  const std::string parent =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name == "." || name == "..") return false;
  UniqueFd dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid()) return errno == ENOENT;
  if (!RemoveEntry(dir.Get(), name.c_str(), 0)) return false;
  struct stat info {};
  return fstatat(dir.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

bool EmptyFolder(int folderFd) {
  return RemoveContents(folderFd, 0);
}

// ---------------------------------------------------------------------------

std::unique_ptr<TextOutputStream> TextOutputStream::Create(const FolderItem& item) {
  const std::string& path = item.NativePath();
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd.Valid()) Fail("Could not create", path, errno);
  return std::unique_ptr<TextOutputStream>(new TextOutputStream(std::move(fd), path));
}

std::unique_ptr<TextOutputStream> TextOutputStream::CreateFresh(const FolderItem& item,
                                                                mode_t mode) {
  const std::string& path = item.NativePath();
  if (!RemovePath(path)) {
    Fail("Could not remove what stands at", path, errno ? errno : EEXIST);
  }
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!fd.Valid()) Fail("Could not create", path, errno);
  // The exact mode, whatever the umask.
  if (fchmod(fd.Get(), mode) != 0) Fail("Could not set the mode of", path, errno);
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0) Fail("Could not examine", path, errno);
  if (!S_ISREG(info.st_mode) || info.st_nlink != 1 || info.st_uid != geteuid()) {
    throw IOException("Refusing " + path + ": it is not a new file of this user");
  }
  return std::unique_ptr<TextOutputStream>(new TextOutputStream(std::move(fd), path));
}

void TextOutputStream::WriteLine(const std::string& text) {
  if (!fd_.Valid()) throw IOException("Could not write " + path_ + ": the stream is closed");
  const std::string line = text + '\n';
  std::string::size_type done = 0;
  while (done < line.size()) {
    const ssize_t written = ::write(fd_.Get(), line.data() + done, line.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail("Could not write", path_, errno);
    }
    done += static_cast<std::string::size_type>(written);
  }
}

void TextOutputStream::Close() {
  if (!fd_.Valid()) return;
  if (fd_.Reset() != 0) Fail("Could not write", path_, errno);
}

// ---------------------------------------------------------------------------

std::unique_ptr<TextInputStream> TextInputStream::Open(const FolderItem& item) {
  const std::string& path = item.NativePath();
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) Fail("Could not open", path, errno);
  return std::unique_ptr<TextInputStream>(new TextInputStream(std::move(fd), path));
}

std::unique_ptr<TextInputStream> TextInputStream::OpenOwned(const FolderItem& item, uid_t owner) {
  const std::string& path = item.NativePath();
  // Non-blocking, so that a FIFO put in the file's place cannot hold us up.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid()) {
    if (errno == ENOENT || errno == ELOOP || errno == ENOTDIR) return nullptr;
    Fail("Could not open", path, errno);
  }
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0) Fail("Could not examine", path, errno);
  if (!S_ISREG(info.st_mode) || info.st_uid != owner) return nullptr;
  const int flags = fcntl(fd.Get(), F_GETFL);
  if (flags < 0 || fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    Fail("Could not open", path, errno);
  }
  return std::unique_ptr<TextInputStream>(new TextInputStream(std::move(fd), path));
}

bool TextInputStream::Fill() {
  if (eof_) return false;
  if (!fd_.Valid()) throw IOException("Could not read " + path_ + ": the stream is closed");
  // The room of the lines already given is used again once it is half the
  // buffer, so every byte is moved a bounded number of times.
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    buffer_.erase(0, start_);
    scanned_ -= start_;
    start_ = 0;
  }
  char chunk[4096];
  std::size_t wanted = sizeof chunk;
  if (limit_ > 0) {
    if (bytesRead_ >= limit_) {
      // The limit is reached; one byte more tells whether the file goes on.
      eof_ = true;
      for (;;) {
        const ssize_t got = ::read(fd_.Get(), chunk, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Fail("Could not read", path_, errno);
        limitReached_ = got > 0;
        return false;
      }
    }
    wanted = std::min(wanted, limit_ - bytesRead_);
  }
  for (;;) {
    const ssize_t got = ::read(fd_.Get(), chunk, wanted);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail("Could not read", path_, errno);
    }
    if (got == 0) {
      eof_ = true;
      return false;
    }
    bytesRead_ += static_cast<std::size_t>(got);
    buffer_.append(chunk, static_cast<std::string::size_type>(got));
    return true;
  }
}

std::string TextInputStream::ReadLine() {
  std::string::size_type end;
  // Only what was not searched yet is searched.
  while ((end = buffer_.find('\n', scanned_)) == std::string::npos) {
    scanned_ = buffer_.size();
    if (!Fill()) break;
  }
  std::string line;
  if (end == std::string::npos) {
    // The rest is the line: it is handed over, not copied.
    buffer_.erase(0, start_);
    line.swap(buffer_);
    start_ = 0;
    scanned_ = 0;
  } else {
    line.assign(buffer_, start_, end - start_);
    start_ = end + 1;
    scanned_ = start_;
    // A line ending is "\n" or "\r\n"; the line's own text, blanks included,
    // is never trimmed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  return line;
}

bool TextInputStream::EndOfFile() {
  if (start_ == buffer_.size() && !eof_ && fd_.Valid()) Fill();
  return start_ == buffer_.size() && (eof_ || !fd_.Valid());
}

void TextInputStream::Close() {
  fd_.Reset();
  buffer_.clear();
  start_ = 0;
  scanned_ = 0;
}

namespace {
bool IsFolderPrefix(const std::string& prefix) {
  return !prefix.empty() && prefix.find('/') == std::string::npos;
}
}  // namespace

TemporaryFolder::TemporaryFolder(const std::string& parent, const std::string& prefix) {
  if (!IsFolderPrefix(prefix)) {
    throw IOException("Cannot make a folder in " + parent + " named \"" + prefix + "\"");
  }
  std::string pattern = parent + "/" + prefix + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw IOException("Cannot make a folder in " + parent + ": " + std::strerror(errno));
  }
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  RemovePath(path_);
}

void TemporaryFolder::RemoveLeftovers(const std::string& parent, const std::string& prefix) {
  if (!IsFolderPrefix(prefix)) return;
  UniqueFd dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir.Valid()) return;
  std::unique_ptr<DIR, DirCloser> entries(fdopendir(dir.Release()));
  if (!entries) return;
  while (dirent* entry = readdir(entries.get())) {
    const std::string name = entry->d_name;
    struct stat info {};
    // mkdtemp's name: the prefix and six letters or digits.
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix) ||
        !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }) ||
        fstatat(dirfd(entries.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
      continue;
    }
    RemoveEntry(dirfd(entries.get()), entry->d_name, 0);
  }
}

}  // namespace fw
