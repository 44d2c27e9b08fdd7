// The program's work files under /tmp. /tmp is open to every local user, and
// the scripts run as root, so nothing that another user leaves at one of
// these paths may be written through, run or waited on. Before a run, what is
// not the program's own is removed and the user is told; the result files are
// then made fresh and root-only, so that a script's ">" writes into a file
// that (in the sticky /tmp) nobody else can replace. This holds whatever the
// kernel's protected_symlinks/regular/fifos settings are.
//
// Left open: a script that removes such a file itself and then writes it again
// (the gpsd and direct-connection probes' "rm /tmp/x.txt") gives another user
// a moment in which to put something at the path, which the next redirection
// then writes through, or waits on if it is a FIFO. The reader counts what is
// not root's own file as missing, so the result cannot be forged that way.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

namespace globalproperties::workfiles {

inline constexpr const char* kStepScript = "/tmp/1.sh";
inline constexpr const char* kStagedScript = "/tmp/2.sh";

// A file of the program's own: a regular file with one link, owned by the
// program's user, that no one else may write.
bool IsOwnFile(const struct stat& st);
// The same for what stands at the path (never following a link); false when
// nothing is there.
bool IsOwnFile(const std::string& path);

// Removes each path that holds something other than the program's own file.
// Gives the paths it removed; IOException when one cannot be removed.
std::vector<std::string> RemoveForeign(const std::vector<std::string>& paths);

// Tells the user, in one error box, which paths were removed. Nothing when
// none was.
void TellRemoved(const std::vector<std::string>& removed);

// The work files of one script run, found in its lines and commands. Made
// before the step script is written; the stand-in for a missing staged script
// is taken away again when the guard ends.
class RunGuard {
 public:
  // Removes what is not the program's own at "/tmp/1.sh" and at every work
  // path the run names, makes the named result files root's own (empty when
  // they were missing), and when the run would execute "/tmp/2.sh" while none
  // is staged, holds that name with an empty root-only folder: running or
  // removing it then fails exactly as for a missing file, and nobody else can
  // put a script there while the run goes on. Tells the user what was removed.
  // IOException when any of it cannot be done; then nothing has run.
  explicit RunGuard(const std::vector<std::string>& texts);
  ~RunGuard();
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;

 private:
  bool holdsStagedScript_ = false;
};

}  // namespace globalproperties::workfiles
