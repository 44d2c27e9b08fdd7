// "Backup Korvane" in the main window's General group: archives the
// TunerStudio and TunerStudioProjects folders into plain tar files under
// /root/korvane_backups.

#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>

#include "core/globalproperties.h"
#include "framework/DateTime.h"
#include "framework/Dialogs.h"
#include "framework/Files.h"
#include "framework/Shell.h"
#include "framework/Text.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

constexpr const char* kBackupFolder = "/root/korvane_backups";

// tar's status when some files changed while they were being read: the archive
// is whole, but those files may not be.
constexpr int kTarFilesChanged = 1;

// The text as one word of a shell line, taken literally: in single quotes,
// each single quote written as '\'' (the quoting of g_shell_quote).
std::string ShellQuoted(const std::string& text) {
  return "'" + fw::ReplaceAll(text, "'", "'\\''") + "'";
}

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
// that is missing is made by the backup script, readable by root alone; one
// that is a link, not a folder or someone else's is not written into.
bool BackupFolderUsable() {
  struct stat st;
  if (::lstat(kBackupFolder, &st) != 0) return errno == ENOENT;
  return S_ISDIR(st.st_mode) && st.st_uid == 0;
}

// Archives one folder; gives false when tar failed (the report has been shown
// and the partial archive removed).
bool ArchiveFolder(const std::string& folder, const std::string& archive) {
  // The folder's path is absolute, so it can never be taken for an option.
  const std::unique_ptr<fw::Shell> tar = globalproperties::NewCommandRunner();
  tar->Execute("tar cf " + archive + " " + ShellQuoted(folder));
  // Readable by root alone, whatever mode tar gave it.
  ::chmod(archive.c_str(), 0600);
  if (tar->ExitCode() == 0) return true;
  if (tar->ExitCode() == kTarFilesChanged) {
    fw::MsgBox("Some files changed while they were being backed up. The backup " + archive +
               " was kept, but those files may not be complete in it.");
    return true;
  }
  fw::RemovePath(archive);
  globalproperties::ShowErrorReport(tar->ErrorCode(), globalproperties::kBackupErrorPrefix);
  return false;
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

  // One dialog serves both questions; each opens in the home folder.
  fw::SelectFolderDialog dlg;
  dlg.ActionButtonCaption = "Select Directory";
  dlg.Title = "TunerStudio Location";
  dlg.PromptText = "";
  dlg.InitialFolder = fw::SpecialFolder::UserHome();
  if (std::optional<fw::FolderItem> chosen = dlg.ShowModal()) {
    tsfolder = chosen->NativePath();
  } else {
    fw::MsgBox("TunerStudio Folder will not be backed up!");
  }

  fw::MsgBox("Please select the TunerStudioProjects Folder");
  dlg.ActionButtonCaption = "Select Directory";
  dlg.Title = "TunerStudioProjects Location";
  dlg.PromptText = "";
  dlg.InitialFolder = fw::SpecialFolder::UserHome();
  if (std::optional<fw::FolderItem> chosen = dlg.ShowModal()) {
    tunesfolder = chosen->NativePath();
  } else {
    fw::MsgBox("TunerStudioProjects Folder will not be backed up!");
  }

  if (tsfolder.empty() && tunesfolder.empty()) {
    fw::MsgBox("Nothing to back up..");
    return;
  }

  if (!BackupFolderUsable()) {
    fw::MessageBox(std::string("Backup - ") + kBackupFolder +
                   " is not a folder of root's own (a link, a file or another user's "
                   "folder stands there): nothing was backed up.");
    return;
  }

  const std::string stamp = BackupStamp(fw::DateTime::Now());

  fw::MsgBox("Creating Backup..");

  const ScriptRun run = run_script({"#!/bin/bash", std::string("mkdir ") + kBackupFolder});
  if (run.Status != 0) {
    ShowErrorReport(run.ErrorCode, kBackupErrorPrefix);
    return;
  }
  // Root's alone, whatever mode mkdir gave it.
  ::chmod(kBackupFolder, 0700);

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
