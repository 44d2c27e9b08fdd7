// Installs that fetch files and move them into place as root: the GPS-time
// install, the power-switch install and the update check. Inside one step
// script only the last command's status is ever seen, so a failed package
// install or download would go unnoticed and an empty file or a server's error
// page would be installed (or run) under a success message. Each such command
// therefore runs as a step of its own, between step scripts that hold the
// other lines in their order, and what it gives is checked before any later
// step runs. An install fetches and checks all its files before the first
// step that moves one into place or starts anything, so that a bad file
// leaves none of them installed. The first failure is reported and ends the
// install; nothing after it runs, so a pending choice in "/tmp/2.sh" stays
// pending.
#pragma once

#include <string>
#include <vector>

#include "core/work_files.h"
#include "framework/files.h"

namespace globalproperties {

// The error codes of the two checks wget cannot make, shown in the error
// report like a command's status. They lie apart from wget's own (1-8),
// apt-get's (100), the shell's (126, 127) and a signal's (128 and up).
inline constexpr int kEmptyDownloadCode = 90;  // the download saved nothing
inline constexpr int kNotAScriptCode = 91;     // a script that does not start with "#!"

enum class Fetched {
  File,    // a configuration file: it must not be empty
  Script,  // a script to be run: not empty, and its first line starts with "#!"
};

// Runs the download command on a new command runner (in the folder when one
// is given) and checks it: wget's status, then the file it saved at `saved`
// (a path in that folder, or an absolute one). True when all is well; else
// the error report with wget's status or one of the codes above, and false.
bool FetchChecked(const std::string& command, const std::string& saved, Fetched kind,
                  const std::string& folder = "");

// The steps of one install. They share one fresh, empty, root-only folder:
// the downloads are saved there under their remote names, and the step
// scripts, run there too, find them by those names. Each step gives true when
// it went well, else it has shown the error report and gives false, and the
// caller runs no later step.
class InstallSteps {
 public:
  InstallSteps() = default;

  // A command whose own status counts, such as a package install.
  bool Command(const std::string& command) const;
  // The fetch line of a file of the update location, checked as FetchChecked.
  bool Fetch(const std::string& file, Fetched kind) const;
  // A step script, with its follow-up commands, run by run_script.
  bool Script(const std::vector<std::string>& lines,
              const std::vector<std::string>& followUps = {}) const;
  // The last step script: its status tells the user how the install went,
  // the success text or the error report.
  void Finish(const std::vector<std::string>& lines, const std::vector<std::string>& followUps,
              const std::string& success) const;

 private:
  fw::TemporaryFolder folder_{"/tmp", workfiles::kRunFolderPrefix};
};

}  // namespace globalproperties
