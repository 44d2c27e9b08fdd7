#include "framework/private_tmp.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/internal.h"
#include "framework/unique_fd.h"

namespace fw {

namespace {

constexpr const char* kTmp = "/tmp";

std::string Why(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// The names of an absolute path's components; nothing for a path that is not
// absolute or holds an empty, "." or ".." component.
std::optional<std::vector<std::string>> Components(const std::string& path) {
  if (path.empty() || path[0] != '/') return std::nullopt;
  std::vector<std::string> names;
  std::string::size_type start = 1;
  while (start <= path.size()) {
    const std::string::size_type end = std::min(path.find('/', start), path.size());
    const std::string name = path.substr(start, end - start);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    names.push_back(name);
    start = end + 1;
  }
  return names;
}

// The folder `name` in the folder open at `dir`, never through a link.
UniqueFd OpenFolderIn(int dir, const std::string& name) {
  return UniqueFd(::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Opens the folder at `path`, made as described in the header. Sets `why`
// and gives an invalid descriptor when it cannot.
UniqueFd OpenPrivateFolder(const std::string& path, std::string& why) {
  const std::optional<std::vector<std::string>> names = Components(path);
  if (!names || names->size() < 2) {
    why = path + " is not a folder below a folder of its own";
    return UniqueFd();
  }
  UniqueFd dir(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::string at;
  for (std::size_t i = 0; i < names->size(); ++i) {
    const std::string& name = (*names)[i];
    at += "/" + name;
    const bool own = i + 2 >= names->size();
    if (own && ::mkdirat(dir.Get(), name.c_str(), 0700) != 0 && errno != EEXIST) {
      why = Why("Cannot make " + at, errno);
      return UniqueFd();
    }
    UniqueFd next = OpenFolderIn(dir.Get(), name);
    if (!next.Valid()) {
      why = errno == ENOTDIR || errno == ELOOP
                ? at + " is not a folder (a link or a file stands there)"
                : Why("Cannot open " + at, errno);
      return UniqueFd();
    }
    struct stat st {};
    if (::fstat(next.Get(), &st) != 0) {
      why = Why("Cannot examine " + at, errno);
      return UniqueFd();
    }
    if (!own && (st.st_uid != 0 || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)) {
      why = at + " is not root's, or others may change it";
      return UniqueFd();
    }
    if (own) {
      if (st.st_uid != ::geteuid()) {
        why = at + " belongs to another user";
        return UniqueFd();
      }
      const mode_t mode = i + 1 == names->size() ? 01777 : 0700;
      if (::fchmod(next.Get(), mode) != 0) {
        why = Why("Cannot set the mode of " + at, errno);
        return UniqueFd();
      }
    }
    dir = std::move(next);
  }
  return dir;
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

// What the desktop needs from the real /tmp: the X and ICE socket folders and
// an X authority file kept there. A link is never followed.
std::vector<Kept> DesktopPaths() {
  std::vector<std::string> paths = {"/tmp/.X11-unix", "/tmp/.ICE-unix"};
  if (const char* xauthority = std::getenv("XAUTHORITY"); xauthority && UnderTmp(xauthority)) {
    paths.emplace_back(xauthority);
  }
  std::vector<Kept> kept;
  for (const std::string& path : paths) {
    UniqueFd fd(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.Valid()) continue;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) continue;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) {
      internal::ReportToStderr("Not keeping " + path +
                               " in the private /tmp: not a folder or file");
      continue;
    }
    kept.push_back({path, std::move(fd), S_ISDIR(st.st_mode)});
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

}  // namespace

std::optional<std::string> MakePrivateTmp(const std::string& folder) {
  if (::unshare(CLONE_NEWNS) != 0) return Why("Cannot make a mount namespace", errno);
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return Why("Cannot make the mounts private", errno);
  }
  // Opened in the new namespace: a bind mount takes its source from there.
  std::string why;
  const UniqueFd private_tmp = OpenPrivateFolder(folder, why);
  if (!private_tmp.Valid()) return why;
  const std::vector<Kept> kept = DesktopPaths();
  if (::mount(FdPath(private_tmp.Get()).c_str(), kTmp, nullptr, MS_BIND, nullptr) != 0) {
    return Why("Cannot bind " + folder + " over /tmp", errno);
  }
  for (const Kept& k : kept) BindBack(k);
  return std::nullopt;
}

}  // namespace fw
