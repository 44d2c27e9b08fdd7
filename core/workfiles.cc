#include "core/workfiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "framework/Files.h"

namespace globalproperties::workfiles {

namespace {

enum class Kind {
  Result,  // written by a script's ">" (or by wget -O): made fresh and root-only
  Staged,  // the staged script, run by the follow-up commands: only a selection
           // window writes it, so a missing one is held by a stand-in
};

struct WorkPath {
  const char* path;
  Kind kind;
};

// Every /tmp path that a script or a run command writes, or that a follow-up
// command runs.
constexpr WorkPath kWorkPaths[] = {
    {"/tmp/x.txt", Kind::Result},
    {"/tmp/x1.txt", Kind::Result},
    {"/tmp/devicelist.txt", Kind::Result},
    {"/tmp/apd", Kind::Result},
    {"/tmp/pwd", Kind::Result},
    {"/tmp/update_korvane_new.sh", Kind::Result},
    {kStagedScript, Kind::Staged},
};

enum class Holder { Nothing, Own, Foreign };

Holder Inspect(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return Holder::Nothing;
    throw fw::IOException("Cannot check " + path + ": " + std::strerror(errno));
  }
  return IsOwnFile(st) ? Holder::Own : Holder::Foreign;
}

void Remove(const std::string& path) {
  if (!fw::RemovePath(path)) {
    throw fw::IOException("Cannot remove " + path +
                          ", which another user had put in the program's place. Nothing was run.");
  }
}

bool Names(const std::vector<std::string>& texts, const char* path) {
  for (const std::string& text : texts) {
    if (text.find(path) != std::string::npos) return true;
  }
  return false;
}

// Makes an empty result file of root's own at the path, replacing whatever
// stands there. Something that another user slips in meanwhile makes the
// exclusive creation fail: IOException, and nothing runs.
void MakeOwnResultFile(const std::string& path) {
  fw::TextOutputStream::CreateFresh(fw::FolderItem(path), 0600)->Close();
}

// Takes the stand-in for a missing staged script away, when it is still the
// empty folder of root's own that the guard made.
void ReleaseStandIn() {
  struct stat st;
  if (::lstat(kStagedScript, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) {
    ::rmdir(kStagedScript);
  }
}

}  // namespace

bool IsOwnFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsOwnFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && IsOwnFile(st);
}

std::vector<std::string> RemoveForeign(const std::vector<std::string>& paths) {
  std::vector<std::string> removed;
  for (const std::string& path : paths) {
    if (Inspect(path) != Holder::Foreign) continue;
    Remove(path);
    removed.push_back(path);
  }
  return removed;
}

void TellRemoved(const std::vector<std::string>& removed) {
  if (removed.empty()) return;
  std::string list = removed.front();
  for (std::size_t i = 1; i < removed.size(); ++i) {
    list += (i + 1 == removed.size() ? " and " : ", ") + removed[i];
  }
  fw::MessageBox("Removed " + list + ", which another user had put in the program's place.");
}

RunGuard::RunGuard(const std::vector<std::string>& texts) {
  try {
    std::vector<std::string> removed = RemoveForeign({kStepScript});
    for (const WorkPath& work : kWorkPaths) {
      if (!Names(texts, work.path)) continue;
      const Holder holder = Inspect(work.path);
      if (holder == Holder::Own) continue;
      if (holder == Holder::Foreign) {
        Remove(work.path);
        removed.push_back(work.path);
      }
      if (work.kind == Kind::Result) {
        MakeOwnResultFile(work.path);
        continue;
      }
      if (::mkdir(work.path, 0700) != 0) {
        throw fw::IOException("Cannot use " + std::string(work.path) + ": " + std::strerror(errno) +
                              ". Nothing was run.");
      }
      holdsStagedScript_ = true;
    }
    TellRemoved(removed);
  } catch (...) {
    if (holdsStagedScript_) ReleaseStandIn();
    throw;
  }
}

RunGuard::~RunGuard() {
  if (holdsStagedScript_) ReleaseStandIn();
}

}  // namespace globalproperties::workfiles
