/*
 * Drives the simulated Pi through its sim/ctl script and plain shell commands. Every control call
 * goes through Ctl, which runs the command line under /bin/sh via RunCapture and fails the test on
 * a non-zero status; Commands splits the control log into lines, which CommandsMatching and Pings
 * filter by prefix. The file helpers work directly in this process's view of the files.
 */
#include "tests/support/sim_pi.h"

#include <glibmm/shell.h>
#include <glibmm/spawn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "core/work_files.h"

namespace testing_support {

namespace {
// An absolute path, so the test's working folder does not matter.
const std::string kCtl = std::string(KORVANE_SOURCE_DIR) + "/sim/ctl";

int RunCapture(const std::string& command, std::string* out) {
  std::string output, errors;
  int status = 0;
  // Quoted as a whole so sh itself parses pipes and redirections in the command.
  Glib::spawn_command_line_sync("/bin/sh -c " + Glib::shell_quote(command), &output, &errors,
                                &status);
  if (out) *out = output;
  if (!errors.empty()) std::cerr << errors;
  // Decoded like a shell's $?: exit 3 gives 3, death by SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
}  // namespace

std::string SimPi::CtlLine(const std::string& args) {
  return Glib::shell_quote(kCtl) + " " + args;
}

std::string SimPi::Ctl(const std::string& args) {
  std::string out;
  const int status = RunCapture(CtlLine(args), &out);
  // EXPECT rather than ASSERT: the test goes on and the output is still returned.
  EXPECT_EQ(status, 0) << "sim/ctl " << args << " failed:\n" << out;
  return out;
}

void SimPi::Reset(const std::string& scenario) {
  Ctl("reset " + scenario);
  // The program's state folder outlives a reset, as it outlives a restart;
  // an unfinished install recorded by an earlier test goes with the rest.
  ::unlink(globalproperties::workfiles::kUnfinishedGpsTimeInstall.c_str());
}

void SimPi::Service(const std::string& name, const std::string& state) {
  Ctl("service " + name + " " + state);
}

void SimPi::Internet(bool up) {
  Ctl(std::string("internet ") + (up ? "up" : "down"));
}

std::vector<std::string> SimPi::Commands() {
  std::vector<std::string> lines;
  std::istringstream in(Ctl("log"));
  // An empty log gives no entries; a final newline adds no empty one.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void SimPi::ClearCommands() {
  Ctl("log clear");
}

bool SimPi::Exists(const std::string& path) {
  struct stat st;
  // lstat, so a dangling symlink still counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

std::string SimPi::ReadFile(const std::string& path) {
  // A file that cannot be opened reads as empty.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void SimPi::WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  // ASSERT in a void helper only returns from it; the calling test keeps running.
  ASSERT_TRUE(out.good()) << "could not write " << path;
}

int SimPi::Sh(const std::string& command) {
  return RunCapture(command, nullptr);
}

std::string SimPi::ShOutput(const std::string& command) {
  std::string out;
  RunCapture(command, &out);
  return out;
}

int SimPi::ShAsOtherUser(const std::string& command) {
  // nsenter joins PID 1's mount namespace, so /tmp is the shared one; setpriv then drops to uid
  // and gid 65534 with no supplementary groups before sh runs.
  return Sh("nsenter --target 1 --mount setpriv --reuid=65534 --regid=65534 --clear-groups sh -c " +
            Glib::shell_quote(command));
}

std::vector<std::string> CommandsMatching(const std::vector<std::string>& commands,
                                          const std::vector<std::string>& prefixes) {
  std::vector<std::string> matching;
  for (const std::string& command : commands) {
    for (const std::string& prefix : prefixes) {
      // rfind from position 0 matches only at the start; the break keeps a command once even when
      // several prefixes match.
      if (command.rfind(prefix, 0) == 0) {
        matching.push_back(command);
        break;
      }
    }
  }
  return matching;
}

int Pings(const std::vector<std::string>& commands) {
  return static_cast<int>(CommandsMatching(commands, {"ping "}).size());
}

}  // namespace testing_support
