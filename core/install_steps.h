// Installs that fetch files and move them into place as root: the GPS-time
// install, the power-switch install and the update check. Inside one step
// script only the last command's status is ever seen, so a failed package
// install, a failed download or a failed placement would go unnoticed, and an
// empty file or a server's error page would be installed (or run) under a
// success message. Each such command therefore runs as a step of its own,
// between step scripts that hold the other lines in their order, and what it
// gives is checked before any later step runs. An install fetches and checks
// all its files before it installs anything or moves any of them into place,
// so that a bad download leaves the system as it was (and the next enable
// installs again). Each file is placed whole or not at all, and the
// placement is checked. The first failure is reported and ends the install;
// nothing after it runs, so a pending choice in "/tmp/2.sh" stays pending.
#pragma once

#include <string>
#include <vector>

#include "core/work_files.h"
#include "framework/files.h"

namespace globalproperties {

// The error codes of the checks wget and mv cannot make, shown in the error
// report like a command's status. They lie apart from wget's own (1-8),
// apt-get's (100), the shell's (126, 127) and a signal's (128 and up).
inline constexpr int kEmptyDownloadCode = 90;  // the download saved nothing, or a web page
inline constexpr int kNotAScriptCode = 91;     // a script that does not start with "#!"
inline constexpr int kPlacementCode = 92;      // a file could not be put in its place whole

enum class Fetched {
  File,    // a configuration file: not empty, and no markup document (a web page)
  Script,  // a script to be run: not empty, and its first line starts with "#!"
};

// Runs the download command on a new command runner (in the folder when one
// is given, else in the program's working directory) and checks it: wget's
// status, then the file it saved at `saved` (a path in that folder, or an
// absolute one). True when all is well; else the error report with wget's
// status or one of the codes above, and false.
bool FetchChecked(const std::string& command, const std::string& saved, Fetched kind,
                  const std::string& folder = "");

// The steps of one install. Its downloads are saved in one fresh, empty,
// root-only folder of its own, under their remote names, and its step scripts
// run there too and find them by those names. Each step gives true when it
// went well, else it has shown the error report and gives false, and the
// caller runs no later step.
class InstallSteps {
 public:
  InstallSteps() = default;

  // A command whose own status counts, such as a package install.
  bool Command(const std::string& command) const;
  // The fetch line of a file of the update location, checked as FetchChecked.
  bool Fetch(const std::string& file, Fetched kind) const;
  // A step script, run by run_script.
  bool Script(const std::vector<std::string>& lines) const;
  // A step script whose last line moves the downloaded `file` into the folder
  // `into` ("mv chrony.conf /etc/chrony/."). The download folder lies in the
  // private /tmp, a mount of its own, and a rename never crosses mounts (not
  // even on one file system): mv would copy, and a copy cut short by a full
  // disk would leave a truncated file in place of the old one. So the file
  // is first copied whole into a fresh root-only folder beside the target (a
  // hidden one, gone after the step), and the step script runs there: its mv
  // is then a rename within one file system, whole or nothing. A copy that
  // fails places nothing. Afterwards the target must be that very copy:
  // otherwise, or when the copy failed, the error report with kPlacementCode.
  bool Place(const std::vector<std::string>& lines, const std::string& file,
             const std::string& into) const;
  // The last step script, with its follow-up commands: its status tells the
  // user how the install went, the success text or the error report.
  void Finish(const std::vector<std::string>& lines, const std::vector<std::string>& followUps,
              const std::string& success) const;
  // The last step when no script lines are left: the commands alone, one
  // after another on one new command runner, the last one's status telling
  // the user how the install went (no command: the success text).
  void Finish(const std::vector<std::string>& commands, const std::string& success) const;

 private:
  fw::TemporaryFolder folder_{"/tmp", workfiles::kRunFolderPrefix};
};

}  // namespace globalproperties
