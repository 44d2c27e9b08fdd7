// The module shared by the status display and the maintenance tasks: module
// state, the script runner, the probes and the confirmation dialog. Every
// routine runs on the GUI thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/work_files.h"
#include "framework/shell.h"

namespace globalproperties {

// Module properties; they live for the whole run and are never saved.
inline bool gpsinstalled = false;
inline std::string gpslocation;
inline bool mausberryinstalled = false;
inline std::int32_t mousedelay = 0;
inline std::string tsfolder;
inline std::string tunesfolder;

// Gives the properties their initial values, in the start-up order.
void SetUpProperties();

// The outcome of one script run. The runner stays the caller's until the
// caller ends (the status refresh removes its result files on it).
struct ScriptRun {
  int Status = 0;     // exit status of the last command run
  int ErrorCode = 0;  // read only when Status is not 0
  // A command of the run was ended for running past the run's time limit.
  bool TimedOut = false;
  std::unique_ptr<fw::Shell> Runner;
};

// A new command runner as every script of the program runs on: umask 022 and
// the fixed PATH /usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin.
// IOException, and no runner, when the program has no private /tmp (see
// core/work_files.h).
std::unique_ptr<fw::Shell> NewCommandRunner();

// What a script run does besides writing and running the step script; a
// caller names only what differs from the usual run.
struct ScriptOptions {
  // Runs the step script (with a redirection, say).
  std::string RunCommand = workfiles::kStepScript;
  // Removes the step script; "#rm /tmp/1.sh" keeps it.
  std::string RemovalCommand = "rm " + workfiles::kStepScript;
  // Run after the removal, each to completion.
  std::vector<std::string> FollowUps = {};
  // Where the commands run; "" for the program's working directory.
  std::string Folder = "";
  // A limit above zero ends each command that has run this long.
  std::chrono::milliseconds TimeLimit = {};
};

// Writes the lines to the step script "/tmp/1.sh" and runs, on one new
// command runner, "chmod +x /tmp/1.sh", the run command, the removal command
// and the follow-up commands, each to completion. Only the last command's
// status counts. The commands run in the program's working directory, which
// outlives every client a script starts. IOException when the program has no
// private /tmp (see core/work_files.h) or the step script cannot be written,
// and then nothing runs.
// With a folder given, the commands run there instead: the steps of one
// install share the folder their downloads are saved in (core/install_steps.h).
// A time limit above zero ends each command of the run, with all it started,
// once it has run that long (see fw::Shell::TimeOut); the next command runs
// all the same.
ScriptRun run_script(const std::vector<std::string>& lines, const ScriptOptions& options = {});

// Runs the commands one after another on one new command runner, each to
// completion, in the folder ("" for the program's working directory), each
// ended once it has run past a time limit above zero. Only the last command's
// status counts (no command: 0). Every script of the program runs so.
ScriptRun RunCommands(const std::vector<std::string>& commands, const std::string& folder = "",
                      std::chrono::milliseconds timeLimit = {});

// How long a probe's command may run. A probe only looks (a service's state,
// a file, one ping), so one that has run this long is stuck (a hung
// systemctl, a name server that never answers) and would keep the windows
// from taking input for as long as it hangs. Actions have no limit: an
// install can take many minutes on a Pi.
inline std::chrono::milliseconds probeTimeLimit = std::chrono::seconds(30);

// A probe's script run: run_script with the run command given, the usual
// removal and the probe time limit. A probe whose run timed out reads no
// result file: it counts as having no result.
ScriptRun run_probe(const std::vector<std::string>& lines,
                    const std::string& runCommand = workfiles::kStepScript);

// The error report: a modal error box with the prefix and the error code.
inline constexpr const char* kErrorPrefix = "Error code: ";
inline constexpr const char* kCheckStatusErrorPrefix = "Check Status - Error code: ";
inline constexpr const char* kBackupErrorPrefix = "Backup - Error code: ";
void ShowErrorReport(int errorCode, const std::string& prefix = kErrorPrefix);
// How a run went, told the user: the message in a MsgBox when its status is
// 0, else the error report with its error code.
void ReportRun(const ScriptRun& run, const std::string& success);

// Reading a result file. Single-line: the first line alone decides.
// Every-line: each line is handed to the rule in turn, so the last decides.
// A missing file (or one that is not the program's own) is not read: false.
// A result is a word or two, so no more than kResultFileLimit bytes are read:
// a file that holds more was not written by a probe's script alone, and
// counts as missing too (no line of it reaches the rule).
inline constexpr std::size_t kResultFileLimit = 64 * 1024;
enum class Reading { SingleLine, EveryLine };
bool ReadResultFile(const std::string& path, Reading reading,
                    const std::function<void(const std::string& line)>& rule);

// The internet probe: one ping of the ping host.
bool check_internet_connectivity();
// Runs the internet probe and, on no connection, shows the message
// "Connect to the internet before proceeding.". True when connected.
bool WarnUnlessOnline();

// The confirmation dialog: "P" for Proceed, "C" for Cancel, else "".
std::string yesnodialog(const std::string& message, const std::string& explanation);

// The notice each download action shows before the time confirmation.
enum class TimeNotice { GpsTimeInstall, PowerSwitchInstall, UpdateCheck };
// The notice, then "Is the Time correct? " with the date and time taken after
// the notice. True only when the user chose Proceed.
bool ConfirmTime(TimeNotice notice);

// The status refresh of the main window.
void check_status();
// The power-switch installation probe; sets mausberryinstalled.
void check_for_software();

// Stages a two-line configuration script in "/tmp/2.sh" (the interpreter line
// and the given edit) and makes it executable, without running it.
void WriteStagedScript(const std::string& editLine);

// The tasks' routines, each with the file it is written in.
void Disablenetworking();  // tasks/networking.cc
void Editapd();            // tasks/editor.cc
void ReadReleaseNotes();   // tasks/editor.cc
void enable_gps_time();    // tasks/gps_time.cc
void find_gps();           // tasks/gps_device.cc
void BackupKorvane();      // tasks/backup.cc

}  // namespace globalproperties
