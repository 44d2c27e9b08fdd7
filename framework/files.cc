#include "framework/files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <glibmm/miscutils.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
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

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};
using DirStream = std::unique_ptr<DIR, DirCloser>;

// A stream of the folder open at `folder`, which takes the descriptor; null,
// with errno set, when it cannot.
DirStream StreamOf(UniqueFd folder) {
  DirStream dir(fdopendir(folder.Get()));
  if (dir) folder.Release();
  return dir;
}

// A removal under way: the file system it stays on and, once something could
// not be removed, why.
struct Removal {
  dev_t device;
  std::string why;

  // Keeps the first reason; gives false, for the caller to return.
  bool Stop(std::string reason) {
    if (why.empty()) why = std::move(reason);
    return false;
  }
};

// `path` (relative to where the removal began; empty for that place itself)
// with what happened there.
std::string At(const std::string& path, const std::string& what) {
  return path.empty() ? what : path + ": " + what;
}

std::string Join(const std::string& path, const char* name) {
  return path.empty() ? std::string(name) : path + "/" + name;
}

// Whether the folder open at `fd` lies on the removal's file system and is no
// mount's root; else the removal stops there.
bool SameMount(int fd, const std::string& path, Removal& removal) {
  struct statx st {};
  if (statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_TYPE, &st) != 0) {
    return removal.Stop(At(path, ErrorText(errno)));
  }
  const bool mountRoot = (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
                         (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  if (makedev(st.stx_dev_major, st.stx_dev_minor) != removal.device || mountRoot) {
    return removal.Stop(At(path, "another file system is mounted there"));
  }
  return true;
}

bool RemoveEntry(int dirFd, const char* name, const std::string& path, int depth, Removal& removal);

// Empties the folder open at `folder` (at `path`, `depth` folders below where
// the removal began), entries of entries first. Its stream takes the
// descriptor: one per folder on the way down.
bool RemoveContents(UniqueFd folder, const std::string& path, int depth, Removal& removal) {
  const DirStream dir = StreamOf(std::move(folder));
  if (!dir) return removal.Stop(At(path, ErrorText(errno)));
  // A few passes: entries that appear while the folder is read are caught by
  // the next pass.
  for (int pass = 0; pass < 3; ++pass) {
    rewinddir(dir.get());
    bool any = false;
    bool ok = true;
    for (;;) {
      errno = 0;
      const dirent* entry = readdir(dir.get());
      if (!entry) break;
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      any = true;
      if (!RemoveEntry(dirfd(dir.get()), entry->d_name, Join(path, entry->d_name), depth,
                       removal)) {
        ok = false;
      }
    }
    if (errno != 0) return removal.Stop(At(path, ErrorText(errno)));
    if (!ok) return false;
    if (!any) return true;
  }
  return true;
}

// Removes the entry `name` (at `path`) of the folder open at `dirFd`, which
// lies `depth` folders below where the removal began.
bool RemoveEntry(int dirFd, const char* name, const std::string& path, int depth,
                 Removal& removal) {
  int error = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (unlinkat(dirFd, name, 0) == 0 || errno == ENOENT) return true;
    error = errno;
    // A folder gives EISDIR (EPERM on some systems).
    if (error != EISDIR && error != EPERM) break;
    UniqueFd sub(openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!sub.Valid()) {
      if (errno == ENOENT) return true;
      // Not a folder (a file that may not be removed, or one put in its place
      // meanwhile): unlink again, and tell the unlink's error.
      if (errno == ENOTDIR || errno == ELOOP) continue;
      return removal.Stop(At(path, ErrorText(errno)));
    }
    if (!SameMount(sub.Get(), path, removal)) return false;
    if (depth >= kMaxRemovalDepth) {
      return removal.Stop("folders nested more than " + std::to_string(kMaxRemovalDepth) + " deep");
    }
    if (!RemoveContents(std::move(sub), path, depth + 1, removal)) return false;
    if (unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT) return true;
    error = errno;
    if (error != ENOTEMPTY && error != EEXIST && error != ENOTDIR) break;
  }
  return removal.Stop(At(path, ErrorText(error)));
}

// The file system of the folder open at `fd`; nothing, with `why` set, when it
// cannot be examined.
std::optional<Removal> RemovalIn(int fd, std::string* why) {
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    if (why) *why = ErrorText(errno);
    return std::nullopt;
  }
  return Removal{st.st_dev, {}};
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

bool RemovePath(const std::string& path, std::string* why) {
  const auto refuse = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  std::string target = path;
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  if (target.empty() || target == "/") return refuse("not a path that may be removed");
  const std::string::size_type slash = target.rfind('/');
  const std::string parent =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name == "." || name == "..") return refuse("not a path that may be removed");
  UniqueFd dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid()) return errno == ENOENT || refuse(At(parent, ErrorText(errno)));
  // A folder at the path is a mount when it lies on another file system than
  // its parent.
  std::optional<Removal> removal = RemovalIn(dir.Get(), why);
  if (!removal) return false;
  if (!RemoveEntry(dir.Get(), name.c_str(), "", 0, *removal)) return refuse(removal->why);
  struct stat info {};
  if (fstatat(dir.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    return refuse("something was put there again meanwhile");
  }
  return errno == ENOENT || refuse(ErrorText(errno));
}

bool EmptyFolder(int folderFd, std::string* why) {
  std::optional<Removal> removal = RemovalIn(folderFd, why);
  if (!removal) return false;
  UniqueFd copy(fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
  if (!copy.Valid()) {
    if (why) *why = ErrorText(errno);
    return false;
  }
  if (RemoveContents(std::move(copy), "", 0, *removal)) return true;
  if (why) *why = removal->why;
  return false;
}

std::optional<std::string> MoveAside(int dirFd, const std::string& name, const std::string& prefix,
                                     std::string& why) {
  static constexpr char kCharacters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // A name taken meanwhile is tried again with other characters, as mkdtemp
  // does.
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      why = "Cannot make a random name: " + ErrorText(errno);
      return std::nullopt;
    }
    std::string aside = prefix;
    for (const unsigned char byte : random) aside += kCharacters[byte % (sizeof kCharacters - 1)];
    if (renameat2(dirFd, name.c_str(), dirFd, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno != EEXIST) {
      why = ErrorText(errno);
      return std::nullopt;
    }
  }
  why = "no free name";
  return std::nullopt;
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
  if (std::string why; !RemovePath(path, &why)) {
    throw IOException("Could not remove what stands at " + path + ": " + why);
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
  const UniqueFd dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (dir.Valid()) RemoveLeftovers(dir.Get(), prefix);
}

void TemporaryFolder::RemoveLeftovers(int parentFd, const std::string& prefix) {
  if (!IsFolderPrefix(prefix)) return;
  std::optional<Removal> removal = RemovalIn(parentFd, nullptr);
  if (!removal) return;
  const DirStream entries = StreamOf(UniqueFd(fcntl(parentFd, F_DUPFD_CLOEXEC, 0)));
  if (!entries) return;
  rewinddir(entries.get());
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
    RemoveEntry(dirfd(entries.get()), entry->d_name, name, 0, *removal);
  }
}

}  // namespace fw
