/*
 * Sets up the program's private /tmp once and keeps, in a function-local static, the reason
 * scripts may not run; RequirePrivateTmp and HavePrivateTmp read that reason, so every script is
 * refused until UsePrivateTmp succeeds. IsWorkFileName is handed to fw::MakePrivateTmp as its test
 * of names in /tmp.
 */
#include "core/work_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include "core/install_steps.h"
#include "framework/exceptions.h"
#include "framework/files.h"
#include "framework/private_tmp.h"

namespace globalproperties::workfiles {

namespace {

// Why no script may run; nothing once the private /tmp is in place.
std::optional<std::string>& Refusal() {
  static std::optional<std::string> refusal = std::string("The private /tmp was never made.");
  return refusal;
}

bool& AnotherCopy() {
  static bool another = false;
  return another;
}

}  // namespace

std::optional<std::string> UsePrivateTmp() {
  // Once a call has succeeded the refusal is empty, so later calls return at once.
  if (!Refusal()) return std::nullopt;
  const fw::PrivateTmpResult made = fw::MakePrivateTmp(kPrivateTmp, IsWorkFileName);
  if (made.state == fw::PrivateTmpState::InUse) {
    AnotherCopy() = true;
    // Returns before any leftover is removed, so the other copy's files stay untouched.
    Refusal() = kAlreadyRunning;
    return Refusal();
  }
  if (made.state != fw::PrivateTmpState::Made) {
    Refusal() = "No script will run: the program could not make its private /tmp (" + made.why +
                "). It must be started as root.";
    return Refusal();
  }
  fw::TemporaryFolder::RemoveLeftovers("/tmp", kRunFolderPrefix);
  RemovePlacementLeftovers();
  // Cleared last, so RequirePrivateTmp keeps refusing until both cleanups have returned.
  Refusal().reset();
  return std::nullopt;
}

void RequirePrivateTmp() {
  if (Refusal()) throw fw::IOException(*Refusal());
}

bool HavePrivateTmp() {
  return !Refusal();
}

bool AnotherCopyRuns() {
  return AnotherCopy();
}

bool IsWorkFileName(const std::string& name) {
  for (const std::string* file :
       {&kStepScript, &kStagedScript, &kResultFile, &kSecondResultFile, &kDeviceList,
        &kHotspotNameFile, &kHotspotPassphraseFile, &kUpdateScript}) {
    // For example, "1.sh" gives "/tmp/1.sh", which equals kStepScript; "korvane-abc" matches
    // through the prefix below.
    if ("/tmp/" + name == *file) return true;
  }
  return name.starts_with(kRunFolderPrefix);
}

bool IsOwnFile(const struct stat& st) {
  // A link count above one fails, so a hard link to another file is not taken as the program's
  // own.
  return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsOwnFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && IsOwnFile(st);
}

}  // namespace globalproperties::workfiles
