// The simulated Pi that the test binary runs in (see sim/README.md): resets
// and sets its state, and reads what its stub commands recorded.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

class SimPi {
 public:
  // Runs `sim/ctl ARGS...`; fails the test when it fails. Gives its output.
  static std::string Ctl(const std::string& args);
  // The command line of `sim/ctl ARGS`, for a hook to run.
  static std::string CtlLine(const std::string& args);
  // Back to a scenario's state: services, internet, USB devices, files, work
  // files, command log.
  static void Reset(const std::string& scenario = "default");
  static void Service(const std::string& name, const std::string& state);
  static void Internet(bool up);
  // The commands the stubs recorded since the last reset, one per entry.
  static std::vector<std::string> Commands();
  static void ClearCommands();

  // Small file helpers for assertions.
  static bool Exists(const std::string& path);
  static std::string ReadFile(const std::string& path);
  static void WriteFile(const std::string& path, const std::string& content);
  // Runs a shell command line, gives its exit status.
  static int Sh(const std::string& command);
  // Runs a shell command line, gives its standard output.
  static std::string ShOutput(const std::string& command);

  // The Pi's shared /tmp, as every other user sees it. This test binary, like
  // the program, has a /tmp of its own.
  static constexpr const char* kSharedTmp = "/proc/1/root/tmp";
  // Runs a shell command line as the unprivileged user nobody, in the Pi's
  // own mounts (its /tmp is the shared one). Gives its exit status.
  static int ShAsOtherUser(const std::string& command);
};

// A test's commands filtered to those that begin with one of the prefixes.
std::vector<std::string> CommandsMatching(const std::vector<std::string>& commands,
                                          const std::vector<std::string>& prefixes);

// How many pings the commands hold: each status refresh and each internet
// gate pings once.
int Pings(const std::vector<std::string>& commands);

}  // namespace testing_support
