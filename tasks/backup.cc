// "Backup Korvane" in the main window's General group: archives the
// TunerStudio and TunerStudioProjects folders into plain tar files under
// /root/korvane_backups.

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/globalproperties.h"
#include "framework/date_time.h"
#include "framework/dialogs.h"
#include "framework/files.h"
#include "framework/shell.h"
#include "framework/text.h"
#include "framework/unique_fd.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

constexpr const char* kBackupFolder = "/root/korvane_backups";
constexpr const char* kFolderRefused =
    "Backup - /root/korvane_backups is not a folder of root's own (a link, a file or another "
    "user's folder stands there): nothing was backed up.";

// tar writes each archive under its final name with this ending, and the
// archive gets its final name only once tar has ended well. A backup that is
// killed meanwhile (the program, or tar alone) so never leaves a cut-off
// archive under a name that looks whole; the next backup removes what it left.
constexpr std::string_view kUnfinished = ".unfinished";

// tar's status when some files changed while they were being read: the archive
// is whole, but those files may not be.
constexpr int kTarFilesChanged = 1;

// tar's option that takes the "/." after a folder out of the member names
// (and hard link targets), never out of symbolic link targets:
// "home/pi/TunerStudio/./a" becomes "home/pi/TunerStudio/a".
constexpr const char* kDotOutOfNames = R"(--transform='s,/\.\(/\|$\),\1,rhS')";

// Month, day and year, "_", hour, minute and second, each in plain decimal:
// 3 July 2021 at 14:05:09 gives 732021_1459.
std::string BackupStamp(const fw::DateTime& t) {
  return fw::Str(t.Month) + fw::Str(t.Day) + fw::Str(t.Year) + "_" + fw::Str(t.Hour) +
         fw::Str(t.Minute) + fw::Str(t.Second);
}

bool PathTaken(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The archive for the prefix and stamp. The stamp does not tell every two
// moments apart, so an earlier archive may bear the same name: it is never
// overwritten, the new one gets the first free "_1", "_2", ... before ".bak".
std::string FreeArchiveName(const std::string& prefix, const std::string& stamp) {
  const std::string base = std::string(kBackupFolder) + "/" + prefix + stamp;
  std::string name = base + ".bak";
  for (int n = 1; PathTaken(name); ++n) name = base + "_" + fw::Str(n) + ".bak";
  return name;
}

// The archives are the user's tunes and only root may read them. A folder
// that is missing is made by the backup script; one that is a link, not a
// folder or someone else's is not written into.
bool BackupFolderUsable() {
  struct stat st;
  if (::lstat(kBackupFolder, &st) != 0) return errno == ENOENT;
  return S_ISDIR(st.st_mode) && st.st_uid == 0;
}

// Makes the backup folder root's alone (0700), whatever mode the script's
// mkdir gave it; false when what stands there is not a folder of root's own.
bool RestrictBackupFolder() {
  const fw::UniqueFd fd(
      ::open(kBackupFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  return fd.Valid() && ::fstat(fd.Get(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == 0 &&
         ::fchmod(fd.Get(), 0700) == 0;
}

// Removes the unfinished archives that a killed backup left behind.
void RemoveUnfinishedArchives() {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(kBackupFolder), ::closedir);
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if ((name.starts_with("tsbackup_") || name.starts_with("tspbackup_")) &&
        name.ends_with(std::string(".bak") + std::string(kUnfinished))) {
      fw::RemovePath(std::string(kBackupFolder) + "/" + std::string(name));
    }
  }
}

// A symbolic link (or a chain of them) that ends at a folder.
bool IsLinkToFolder(const std::string& path) {
  struct stat link, target;
  return ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
         ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
}

// Makes a new, empty file that only root may read or write: 0, or the
// error number when it cannot.
int CreateRootOnly(const std::string& path) {
  const fw::UniqueFd fd(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
  return fd.Valid() && ::fchmod(fd.Get(), 0600) == 0 ? 0 : errno;
}

// Archives one folder; gives false when tar failed (the report has been shown
// and the unfinished archive removed).
bool ArchiveFolder(const std::string& folder, const std::string& archive) {
  const std::string unfinished = archive + std::string(kUnfinished);
  // tar writes into a file made root-only here, so the archive's mode does
  // not hang on the runner's umask.
  if (const int error = CreateRootOnly(unfinished); error != 0) {
    globalproperties::ShowErrorReport(error, globalproperties::kBackupErrorPrefix);
    return false;
  }
  const std::unique_ptr<fw::Shell> tar = globalproperties::NewCommandRunner();
  // tar keeps a link that it is given as a link. Through "/." it reads the
  // folder that a link names, and kDotOutOfNames names the members as a real
  // folder at the chosen path would. Links inside the folder stay links.
  const std::string source = IsLinkToFolder(folder)
                                 ? std::string(kDotOutOfNames) + " " + fw::ShellQuote(folder + "/.")
                                 : fw::ShellQuote(folder);
  // The folder's path is absolute, so it can never be taken for an option.
  tar->Execute("tar cf " + unfinished + " " + source);
  if (tar->ExitCode() != 0 && tar->ExitCode() != kTarFilesChanged) {
    fw::RemovePath(unfinished);
    globalproperties::ShowErrorReport(tar->ErrorCode(), globalproperties::kBackupErrorPrefix);
    return false;
  }
  // The archive is whole: it takes its final name, never over another file.
  if (::renameat2(AT_FDCWD, unfinished.c_str(), AT_FDCWD, archive.c_str(), RENAME_NOREPLACE) != 0) {
    const int error = errno;
    fw::RemovePath(unfinished);
    globalproperties::ShowErrorReport(error, globalproperties::kBackupErrorPrefix);
    return false;
  }
  if (tar->ExitCode() == kTarFilesChanged) {
    fw::MsgBox("Some files changed while they were being backed up. The backup " + archive +
               " was kept, but those files may not be complete in it.");
  }
  return true;
}

// Asks for the named folder with the backup's dialog, opening in the home
// folder: the chosen folder's path, or "" once the user has been told that
// the folder will not be backed up.
std::string AskFolder(fw::SelectFolderDialog& dlg, const std::string& name) {
  dlg.ActionButtonCaption = "Select Directory";
  dlg.Title = name + " Location";
  dlg.PromptText = "";
  dlg.InitialFolder = fw::SpecialFolder::UserHome();
  if (std::optional<fw::FolderItem> chosen = dlg.ShowModal()) return chosen->NativePath();
  fw::MsgBox(name + " Folder will not be backed up!");
  return "";
}

}  // namespace

void windowKorvaneUpdater::btnkorvanebackup_Action(fw::PushButton&) {
  globalproperties::check_status();
  globalproperties::BackupKorvane();
}

void globalproperties::BackupKorvane() {
  fw::MsgBox("Please select the TunerStudio Folder");
  tsfolder = "";
  tunesfolder = "";

  // One dialog serves both questions.
  fw::SelectFolderDialog dlg;
  tsfolder = AskFolder(dlg, "TunerStudio");
  fw::MsgBox("Please select the TunerStudioProjects Folder");
  tunesfolder = AskFolder(dlg, "TunerStudioProjects");

  if (tsfolder.empty() && tunesfolder.empty()) {
    fw::MsgBox("Nothing to back up..");
    return;
  }

  if (!BackupFolderUsable()) {
    fw::MessageBox(kFolderRefused);
    return;
  }

  const std::string stamp = BackupStamp(fw::DateTime::Now());

  fw::MsgBox("Creating Backup..");

  const ScriptRun run = run_script({"#!/bin/bash", std::string("mkdir ") + kBackupFolder});
  if (run.Status != 0) {
    ShowErrorReport(run.ErrorCode, kBackupErrorPrefix);
    return;
  }
  if (!RestrictBackupFolder()) {
    fw::MessageBox(kFolderRefused);
    return;
  }
  RemoveUnfinishedArchives();

  // Each tar runs by itself, so that its own status tells whether its archive
  // is whole; a failing one does not keep the other folder from being saved.
  bool complete = true;
  if (!tsfolder.empty()) {
    complete = ArchiveFolder(tsfolder, FreeArchiveName("tsbackup_", stamp)) && complete;
  }
  if (!tunesfolder.empty()) {
    complete = ArchiveFolder(tunesfolder, FreeArchiveName("tspbackup_", stamp)) && complete;
  }
  if (complete) fw::MsgBox("Backup Complete.");
}
