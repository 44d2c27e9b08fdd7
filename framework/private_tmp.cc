#include "framework/private_tmp.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/files.h"
#include "framework/internal.h"
#include "framework/unique_fd.h"

namespace fw {

namespace {

constexpr const char* kTmp = "/tmp";

std::string Why(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// The pieces of the text between the separators.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::string::size_type start = 0;
  while (start <= text.size()) {
    const std::string::size_type end = std::min(text.find(separator, start), text.size());
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// The names of an absolute path's components; nothing for a path that is not
// absolute or holds an empty, "." or ".." component.
std::optional<std::vector<std::string>> Components(const std::string& path) {
  if (path.empty() || path[0] != '/') return std::nullopt;
  std::vector<std::string> names = Split(path.substr(1), '/');
  for (const std::string& name : names) {
    if (name.empty() || name == "." || name == "..") return std::nullopt;
  }
  return names;
}

// The path of the folder that holds `path` (an absolute path).
std::string ParentOf(const std::string& path) {
  return path.substr(0, path.rfind('/'));
}

// The folder `name` in the folder open at `dir`, never through a link.
UniqueFd OpenFolderIn(int dir, const std::string& name) {
  return UniqueFd(::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

std::string CannotOpenFolder(const std::string& at, int error) {
  return error == ENOTDIR || error == ELOOP
             ? at + " is not a folder (a link or a file stands there)"
             : Why("Cannot open " + at, error);
}

// The parent keeps everyone but its user out.
constexpr mode_t kParentMode = 0700;

// The folder `name` in the folder open at `dir` (shown as `at`), made when
// missing, this process's user's and with the mode given. Sets `why` and gives
// an invalid descriptor when it cannot.
UniqueFd OwnFolderIn(int dir, const std::string& name, const std::string& at, mode_t mode,
                     std::string& why) {
  if (::mkdirat(dir, name.c_str(), 0700) != 0 && errno != EEXIST) {
    why = Why("Cannot make " + at, errno);
    return UniqueFd();
  }
  UniqueFd folder = OpenFolderIn(dir, name);
  struct stat st {};
  if (!folder.Valid()) {
    why = CannotOpenFolder(at, errno);
  } else if (::fstat(folder.Get(), &st) != 0) {
    why = Why("Cannot examine " + at, errno);
  } else if (st.st_uid != ::geteuid()) {
    why = at + " belongs to another user";
  } else if (::fchmod(folder.Get(), mode) != 0) {
    why = Why("Cannot set the mode of " + at, errno);
  } else {
    return folder;
  }
  return UniqueFd();
}

// Opens the parent of the folder at `path`, made as described in the header,
// and gives the folder's own name. Sets `why` and gives an invalid descriptor
// when it cannot.
UniqueFd OpenParent(const std::string& path, std::string& name, std::string& why) {
  const std::optional<std::vector<std::string>> names = Components(path);
  if (!names || names->size() < 2) {
    why = path + " is not a folder below a folder of its own";
    return UniqueFd();
  }
  UniqueFd dir(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::string at;
  for (std::size_t i = 0; i + 2 < names->size(); ++i) {
    at += "/" + (*names)[i];
    UniqueFd next = OpenFolderIn(dir.Get(), (*names)[i]);
    struct stat st {};
    if (!next.Valid() || ::fstat(next.Get(), &st) != 0) {
      why = CannotOpenFolder(at, errno);
      return UniqueFd();
    }
    if (st.st_uid != 0 || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
      why = at + " is not root's, or others may change it";
      return UniqueFd();
    }
    dir = std::move(next);
  }
  name = names->back();
  return OwnFolderIn(dir.Get(), (*names)[names->size() - 2], ParentOf(path), kParentMode, why);
}

// Takes the lock of the folder open at `parent` for one process at a time.
// Sets `inUse` when another process holds it, or `why` when it cannot.
UniqueFd TakeLock(int parent, const std::string& at, bool& inUse, std::string& why) {
  UniqueFd lock(
      ::openat(parent, "lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  struct stat st {};
  if (!lock.Valid() || ::fstat(lock.Get(), &st) != 0) {
    why = Why("Cannot open " + at + "/lock", errno);
  } else if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    why = at + "/lock is not a file of this user's";
  } else if (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      inUse = true;
    } else {
      why = Why("Cannot lock " + at + "/lock", errno);
    }
  } else {
    return lock;
  }
  return UniqueFd();
}

// The start of a small file's text (a boot id), never through a link;
// nothing when it cannot be read.
std::optional<std::string> ReadSmallFile(int dir, const char* name) {
  UniqueFd fd(::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid()) return std::nullopt;
  char text[128];
  const ssize_t got = ::read(fd.Get(), text, sizeof text);
  if (got < 0) return std::nullopt;
  return std::string(text, static_cast<std::size_t>(got));
}

constexpr const char* kBootId = "/proc/sys/kernel/random/boot_id";
constexpr const char* kRecordedBootId = "boot_id";

// The folder is open to all, as /tmp is.
constexpr mode_t kFolderMode = 01777;

// What could not be emptied is moved aside under this prefix, and removed
// (as far as it can be) at the next emptying.
constexpr const char* kDiscarded = "discarded-";

// Moves the folder `name` of the folder open at `parent` (shown as `at`),
// which could not be emptied for the reason `why`, aside, and makes a new one
// in its place, open at `folder`. Gives why when it cannot.
std::optional<std::string> ReplaceFolder(int parent, const std::string& name, const std::string& at,
                                         const std::string& why, UniqueFd& folder) {
  std::string asideWhy;
  const std::optional<std::string> aside = MoveAside(parent, name, kDiscarded, asideWhy);
  if (!aside) return "Cannot empty " + at + " (" + why + "), nor move it aside (" + asideWhy + ")";
  internal::ReportToStderr("Moved " + at + " aside to " + ParentOf(at) + "/" + *aside +
                           ": it could not be emptied (" + why + ")");
  std::string madeWhy;
  folder = OwnFolderIn(parent, name, at, kFolderMode, madeWhy);
  if (!folder.Valid()) return madeWhy;
  return std::nullopt;
}

// Empties the folder `name` of the folder open at `parent` (shown as `at`;
// open at `folder`) when the machine has restarted since the boot id was last
// recorded in the parent, then records the one of this boot. A folder that
// cannot be emptied is replaced by a new one. Gives why when it cannot.
std::optional<std::string> EmptyAfterRestart(int parent, const std::string& name,
                                             const std::string& at, UniqueFd& folder) {
  const std::optional<std::string> boot = ReadSmallFile(AT_FDCWD, kBootId);
  if (!boot || boot->empty()) return std::string("Cannot read ") + kBootId;
  if (ReadSmallFile(parent, kRecordedBootId) == boot) return std::nullopt;
  TemporaryFolder::RemoveLeftovers(parent, kDiscarded);
  if (std::string why; !EmptyFolder(folder.Get(), &why)) {
    if (std::optional<std::string> error = ReplaceFolder(parent, name, at, why, folder)) {
      return error;
    }
  }
  UniqueFd record(::openat(parent, kRecordedBootId,
                           O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                           0600));
  const std::string cannot = "Cannot record the boot id beside " + at;
  if (!record.Valid()) return Why(cannot, errno);
  const ssize_t written = ::write(record.Get(), boot->data(), boot->size());
  if (written < 0) return Why(cannot, errno);
  if (written != static_cast<ssize_t>(boot->size())) return cannot + ": only part was written";
  if (record.Reset() != 0) return Why(cannot, errno);
  return std::nullopt;
}

// A path of the real /tmp that stays reachable inside.
struct Kept {
  std::string path;
  UniqueFd fd;  // O_PATH, taken before /tmp is covered
  bool folder;
};

bool UnderTmp(const std::string& path) {
  const std::optional<std::vector<std::string>> names = Components(path);
  return names && names->size() >= 2 && (*names)[0] == "tmp";
}

// The users whose files under /tmp may be bound back: root, and the user who
// asked for root rights, as sudo or pkexec name them.
std::vector<uid_t> TrustedOwners() {
  std::vector<uid_t> owners = {0};
  for (const char* name : {"SUDO_UID", "PKEXEC_UID"}) {
    const char* value = std::getenv(name);
    if (!value || !*value || std::strspn(value, "0123456789") != std::strlen(value)) continue;
    errno = 0;
    const unsigned long uid = std::strtoul(value, nullptr, 10);
    if (errno == 0 && uid < static_cast<uid_t>(-1)) {
      owners.push_back(static_cast<uid_t>(uid));
      break;
    }
  }
  return owners;
}

// The socket files that a D-Bus address names (unix:path=...), unescaped.
std::vector<std::string> BusSockets(const std::string& addresses) {
  std::vector<std::string> paths;
  for (const std::string& address : Split(addresses, ';')) {
    if (!address.starts_with("unix:")) continue;
    for (const std::string& pair : Split(address.substr(5), ',')) {
      if (!pair.starts_with("path=")) continue;
      std::string path;
      for (std::string::size_type i = 5; i < pair.size(); ++i) {
        const auto hex = [&pair](std::string::size_type at) {
          return at < pair.size() && std::isxdigit(static_cast<unsigned char>(pair[at]));
        };
        if (pair[i] == '%' && hex(i + 1) && hex(i + 2)) {
          path += static_cast<char>(std::stoi(pair.substr(i + 1, 2), nullptr, 16));
          i += 2;
        } else {
          path += pair[i];
        }
      }
      paths.push_back(path);
    }
  }
  return paths;
}

// Opens a file of the desktop's under /tmp (a regular file or a socket, as
// `type` says), as the header tells; invalid, and reported, when it may not
// be bound back. Nothing is reported when nothing stands at the path.
UniqueFd OpenDesktopFile(const std::string& path, mode_t type,
                         const std::function<bool(const std::string&)>& isOwnName) {
  const std::optional<std::vector<std::string>> names = Components(path);
  const auto refuse = [&path](const std::string& why) {
    internal::ReportToStderr("Not keeping " + path + " in the private /tmp: " + why);
    return UniqueFd();
  };
  if (!names || names->size() < 2 || (*names)[0] != "tmp") return refuse("not a path under /tmp");
  if (isOwnName((*names)[1])) return refuse("the program's own name");
  UniqueFd at(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (std::size_t i = 0; i < names->size(); ++i) {
    const int flags = O_PATH | O_NOFOLLOW | O_CLOEXEC | (i + 1 < names->size() ? O_DIRECTORY : 0);
    UniqueFd next(::openat(at.Get(), (*names)[i].c_str(), flags));
    if (!next.Valid()) {
      if (errno == ENOENT) return UniqueFd();
      return refuse(errno == ENOTDIR || errno == ELOOP ? "a link or a file on the way"
                                                       : std::strerror(errno));
    }
    at = std::move(next);
  }
  struct stat st {};
  if (::fstat(at.Get(), &st) != 0) return refuse(std::strerror(errno));
  if ((st.st_mode & S_IFMT) != type || (S_ISREG(st.st_mode) && st.st_nlink != 1)) {
    return refuse(S_ISREG(type) ? "not a file with one link" : "not a socket");
  }
  const std::vector<uid_t> owners = TrustedOwners();
  if (std::find(owners.begin(), owners.end(), st.st_uid) == owners.end()) {
    return refuse("another user's");
  }
  return at;
}

// What the desktop needs from the real /tmp: the X and ICE socket folders, an
// X authority file and the session bus's socket kept there. A link is never
// followed.
std::vector<Kept> DesktopPaths(const std::function<bool(const std::string&)>& isOwnName) {
  std::vector<Kept> kept;
  for (const std::string path : {"/tmp/.X11-unix", "/tmp/.ICE-unix"}) {
    UniqueFd fd(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.Valid()) continue;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) continue;
    if (!S_ISDIR(st.st_mode)) {
      internal::ReportToStderr("Not keeping " + path + " in the private /tmp: not a folder");
      continue;
    }
    kept.push_back({path, std::move(fd), true});
  }
  std::vector<std::pair<std::string, mode_t>> files;
  if (const char* xauthority = std::getenv("XAUTHORITY"); xauthority && UnderTmp(xauthority)) {
    files.emplace_back(xauthority, S_IFREG);
  }
  if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    for (const std::string& socket : BusSockets(bus)) {
      if (UnderTmp(socket)) files.emplace_back(socket, S_IFSOCK);
    }
  }
  for (const auto& [path, type] : files) {
    if (UniqueFd fd = OpenDesktopFile(path, type, isOwnName); fd.Valid()) {
      kept.push_back({path, std::move(fd), false});
    }
  }
  return kept;
}

std::string FdPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// Makes the place at which a kept path is bound back, in the private /tmp.
bool MakeMountPoint(const Kept& kept) {
  std::string::size_type slash = std::strlen(kTmp);
  while ((slash = kept.path.find('/', slash + 1)) != std::string::npos) {
    if (::mkdir(kept.path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  if (kept.folder) return ::mkdir(kept.path.c_str(), 0755) == 0 || errno == EEXIST;
  UniqueFd file(::open(kept.path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  return file.Valid();
}

void BindBack(const Kept& kept) {
  if (!MakeMountPoint(kept) || ::mount(FdPath(kept.fd.Get()).c_str(), kept.path.c_str(), nullptr,
                                       MS_BIND | MS_REC, nullptr) != 0) {
    internal::ReportToStderr(Why("Cannot keep " + kept.path + " in the private /tmp", errno));
  }
}

// The lock of the folder, held for the life of the process once its /tmp is
// made.
UniqueFd& HeldLock() {
  static UniqueFd lock;
  return lock;
}

}  // namespace

PrivateTmpResult MakePrivateTmp(const std::string& folder,
                                const std::function<bool(const std::string&)>& isOwnName) {
  const auto failed = [](std::string why) {
    return PrivateTmpResult{PrivateTmpState::Failed, std::move(why)};
  };
  if (::unshare(CLONE_NEWNS) != 0) return failed(Why("Cannot make a mount namespace", errno));
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_SLAVE, nullptr) != 0) {
    return failed(Why("Cannot make the mounts private", errno));
  }
  // Opened in the new namespace: a bind mount takes its source from there.
  std::string why, name;
  const UniqueFd parent = OpenParent(folder, name, why);
  if (!parent.Valid()) return failed(why);
  bool inUse = false;
  UniqueFd lock = TakeLock(parent.Get(), ParentOf(folder), inUse, why);
  if (inUse) return {PrivateTmpState::InUse, ""};
  if (!lock.Valid()) return failed(why);
  UniqueFd private_tmp = OwnFolderIn(parent.Get(), name, folder, kFolderMode, why);
  if (!private_tmp.Valid()) return failed(why);
  if (std::optional<std::string> error =
          EmptyAfterRestart(parent.Get(), name, folder, private_tmp)) {
    return failed(std::move(*error));
  }
  const std::vector<Kept> kept = DesktopPaths(isOwnName);
  if (::mount(FdPath(private_tmp.Get()).c_str(), kTmp, nullptr, MS_BIND, nullptr) != 0) {
    return failed(Why("Cannot bind " + folder + " over /tmp", errno));
  }
  for (const Kept& k : kept) BindBack(k);
  HeldLock() = std::move(lock);
  return {PrivateTmpState::Made, ""};
}

}  // namespace fw
