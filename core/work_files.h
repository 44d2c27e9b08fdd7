// The program's work files: "/tmp/1.sh", the result files, "/tmp/2.sh" and
// the rest keep their paths, but /tmp is the program's own. At start the
// program gets a mount namespace of its own in which /tmp is a folder on the
// root file system that no other user can reach and that outlives a run (the
// first run after a restart empties it, as /tmp is emptied at boot), so a
// choice staged in one run is still applied by an enable in a later one.
// Nothing another user leaves in the real /tmp can be written through, run or
// waited on by a script. Without that private /tmp no script runs. One copy
// of the program runs at a time.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace globalproperties::workfiles {

// The step script that every run of a script writes and runs.
inline const std::string kStepScript = "/tmp/1.sh";
// The pending choice, staged by a selection window and run by the next enable
// (core/pending_choice.h).
inline const std::string kStagedScript = "/tmp/2.sh";
// The probes' result files: what the status refresh and the internet probe
// read back.
inline const std::string kResultFile = "/tmp/x.txt";
inline const std::string kSecondResultFile = "/tmp/x1.txt";
// The USB devices the GPS scan lists for the Select GPS window.
inline const std::string kDeviceList = "/tmp/devicelist.txt";
// The hotspot's name and passphrase, written by the direct-connection enable
// for its message.
inline const std::string kHotspotNameFile = "/tmp/apd";
inline const std::string kHotspotPassphraseFile = "/tmp/pwd";
// The downloaded update script; it stays, executable, until the next check.
inline const std::string kUpdateScript = "/tmp/update_korvane_new.sh";

// The program's state folder, root's alone: the lock of the running copy,
// the boot id of the private /tmp's last use, the private /tmp itself and the
// record of an unfinished install. It outlives runs and restarts.
inline const std::string kStateFolder = "/var/lib/korvane-updater";
// The folder bound over /tmp inside the program.
inline const std::string kPrivateTmp = kStateFolder + "/tmp";
// Stands while a GPS-time install has begun to install its packages and not
// yet placed and checked its last file (core/install_steps.h).
inline const std::string kUnfinishedGpsTimeInstall = kStateFolder + "/gps-time-install-unfinished";

// The start of the names of the per-run folders that the installs download
// into, under /tmp; those a killed run left are removed at the next start.
// A folder beside a file being placed has this name too, after a dot.
inline constexpr const char* kRunFolderPrefix = "korvane-";

// What a second copy says before it ends.
inline const std::string kAlreadyRunning = "Korvane by Quelm Updater is already running.";

// Gives the program its private /tmp and removes the per-run folders that a
// killed run left in it, and the hidden placement folders that it left beside
// the installs' targets (core/install_steps.h). To be called at start, before any other thread
// starts and before any script can run. Nothing when done; otherwise the text
// that tells the user why no script will run (kAlreadyRunning when another
// copy runs: then nothing was touched).
std::optional<std::string> UsePrivateTmp();
// Whether UsePrivateTmp found another copy of the program running.
bool AnotherCopyRuns();
// Whether NAME, in /tmp, is one of the work files or per-run folders.
bool IsWorkFileName(const std::string& name);

// IOException, saying why, when the private /tmp is not in place: then
// nothing may be run.
void RequirePrivateTmp();
bool HavePrivateTmp();

// A file of the program's own: a regular file with one link, owned by the
// program's user, that no one else may write.
bool IsOwnFile(const struct stat& st);
// The same for what stands at the path (never following a link); false when
// nothing is there.
bool IsOwnFile(const std::string& path);

}  // namespace globalproperties::workfiles
