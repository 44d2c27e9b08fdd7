// Installs that fetch files and move them into place as root: the GPS-time
// install, the power-switch install and the update check. This is the one
// place that says how an install goes; the task files point here.
//
// What is checked, and what is not:
// - Inside one step script only the last command's status is ever seen: that
//   of the script's removal. So each command whose failure must end the
//   install runs as a step of its own and is checked: a package install
//   (CheckedCommand), a download (CheckedFetch: wget's status, then what it
//   saved) and the placement of a file (CheckedPlacement: afterwards the
//   target must be the very copy made for it).
// - The other lines keep their order in step scripts of their own, whose
//   commands' failure the install survives and nobody is told of:
//   UncheckedLines (`apt-get update`: the package lists of the last update
//   still serve), the lines before a placement's mv (touch, chmod, killall),
//   and the last step's lines (the start commands).
// - An install fetches and checks all its files before it installs anything
//   or moves any of them into place, so a bad download leaves the system as
//   it was. Its downloads lie in one fresh, empty, root-only folder of its
//   own, under their remote names; its step scripts run there and find them.
// - Each file is placed whole or not at all (see CheckedPlacement).
// - An install whose next Enable is chosen by a probe of what the packages
//   brought (gpsd found: re-enable only) records, on disk, that it has begun
//   to change the system (MarkUnfinished, before its first package install)
//   and removes the record once its last file is placed and checked
//   (MarkFinished). While the record stands, in this run or a later one
//   after a failed placement, a killed program or a pulled plug, Enable
//   installs again (InstallUnfinished), whatever the probe finds.
// - The first failing check shows its error report and ends the install:
//   nothing after it runs, so a pending choice in "/tmp/2.sh" stays pending.
//   The last step (FinishWithScript, FinishWithCommands) tells the user how
//   the install went: the status of its last command gives the success text
//   or the error report.
#pragma once

#include <string>
#include <vector>

#include "core/work_files.h"
#include "framework/files.h"

namespace globalproperties {

// The error codes of the checks wget, mv and the record cannot make, shown in
// the error report like a command's status. They lie apart from wget's own
// (1-8), apt-get's (100), the shell's (126, 127) and a signal's (128 and up).
inline constexpr int kEmptyDownloadCode = 90;  // nothing saved, or no configuration file's text
inline constexpr int kNotAScriptCode = 91;     // a script that does not start with "#!"
inline constexpr int kPlacementCode = 92;      // a file could not be put in its place whole
inline constexpr int kInstallRecordCode = 93;  // the install's record could not be written

enum class Fetched {
  // A configuration file: plain text, so not empty, not blanks only, no NUL
  // byte, and its first character that is not a blank not '<' (a web page, a
  // server's error page, an XML document, a UTF-16 text).
  File,
  // A script to be run: not empty, and its first line starts with "#!".
  Script,
};

// Runs the download command on a new command runner (in the folder when one
// is given, else in the program's working directory) and checks it: wget's
// status, then the file it saved at `saved` (a path in that folder, or an
// absolute one). True when all is well; else the error report with wget's
// status or one of the codes above, and false.
bool FetchChecked(const std::string& command, const std::string& saved, Fetched kind,
                  const std::string& folder = "");

// Whether the install that `record` remembers began to change the system and
// never placed and checked its last file (see MarkUnfinished).
bool InstallUnfinished(const std::string& record);

// The steps of one install, each run in the install's own folder. A step
// that gives a bool gives true when the install may go on; false once it has
// shown the error report, and then the caller runs no later step.
class InstallSteps {
 public:
  // `record`: the file that remembers this install while it is unfinished
  // (workfiles::kUnfinishedGpsTimeInstall); none for an install whose next
  // Enable installs again anyway.
  explicit InstallSteps(std::string record = "");

  // A command whose own status is checked, such as a package install.
  bool CheckedCommand(const std::string& command) const;
  // The fetch line of a file of the update location, checked as FetchChecked.
  bool CheckedFetch(const std::string& file, Fetched kind) const;
  // A step script whose commands may fail: the install goes on all the same.
  // False only when the step script itself could not be removed.
  bool UncheckedLines(const std::vector<std::string>& lines) const;
  // A step script whose last line moves the downloaded `file` into the folder
  // `into` ("mv chrony.conf /etc/chrony/."), one of kPlacementFolders; the
  // lines before it are not checked. The download folder lies in the private
  // /tmp, a mount of its own, and a rename never crosses mounts (not even on
  // one file system): mv would copy, and a copy cut short by a full disk
  // would leave a truncated file in place of the old one. So the file is
  // first copied whole into a fresh root-only folder beside the target (a
  // hidden one, gone after the step; one a killed run left is removed at the
  // next start, RemovePlacementLeftovers), and the step script runs there:
  // its mv is then a rename within one file system, whole or nothing. A copy
  // that fails places nothing. Afterwards the target must be that very copy:
  // otherwise, or when the copy failed, the error report with kPlacementCode.
  bool CheckedPlacement(const std::vector<std::string>& lines, const std::string& file,
                        const std::string& into) const;
  // Writes the record, and makes sure it is on disk, before the install's
  // first change to the system; the error report with kInstallRecordCode
  // when it cannot, and then nothing is changed.
  bool MarkUnfinished() const;
  // Removes the record once the install's last file is placed and checked.
  // A record that could not be removed only makes the next Enable install
  // again.
  void MarkFinished() const;
  // The last step: a step script with its follow-up commands, the status of
  // the last of them telling the user how the install went, the success
  // text or the error report.
  void FinishWithScript(const std::vector<std::string>& lines,
                        const std::vector<std::string>& followUps,
                        const std::string& success) const;
  // The last step when no script lines are left: the commands alone, the
  // last one's status telling the user how the install went (no command:
  // the success text).
  void FinishWithCommands(const std::vector<std::string>& commands,
                          const std::string& success) const;

 private:
  std::string record_;
  fw::TemporaryFolder folder_{"/tmp", workfiles::kRunFolderPrefix};
};

// The folders the installs place files into. A placement folder of a run that
// was killed during a placement stays hidden beside its target.
inline const std::vector<std::string> kPlacementFolders = {"/etc", "/etc/chrony", "/etc/default"};

// Removes the hidden placement folders that killed runs left in the placement
// folders: only folders of this program's exact name pattern, owned by root,
// never through a link. Called at start, once the program holds its lock.
void RemovePlacementLeftovers();

}  // namespace globalproperties
