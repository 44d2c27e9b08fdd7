// Entry point of every test binary: the program's private /tmp is made and
// GTK set up once per process, as the program does at start; test lists can
// be taken without either.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "core/work_files.h"
#include "framework/application.h"
#include "tests/support/test_output.h"

namespace {

// The tests run the program's scripts as root, so they run only inside the
// simulated Pi (sim/run, which marks it and which ctest goes through), never
// against the machine itself.
bool InsideSimulatedPi() {
  return std::getenv("SIM_CTL") != nullptr && ::access("/run/sim-mounts/active", F_OK) == 0;
}

// A checkout under /tmp, which the simulated Pi keeps at its own path, would
// be hidden by the private /tmp, with sim/ctl and the fixtures in it: it is
// bound back from the Pi's second place for it, /run/sim-mounts/keep/N (N
// its line of the list there).
void KeepCheckoutsUnderTmp() {
  const std::string kept = "/run/sim-mounts/keep/";
  std::ifstream list(kept + "list");
  int line = 0;
  for (std::string path; std::getline(list, path); ++line) {
    if (!path.starts_with("/tmp/")) continue;
    for (std::string::size_type slash = 0; slash != std::string::npos;) {
      slash = path.find('/', slash + 1);
      ::mkdir(path.substr(0, slash).c_str(), 0755);
    }
    const std::string source = kept + std::to_string(line);
    if (::mount(source.c_str(), path.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) {
      ADD_FAILURE() << "cannot keep " << path << " in the private /tmp: " << std::strerror(errno);
    }
  }
}

class GtkEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!InsideSimulatedPi()) {
      std::fputs("not inside the simulated Pi: run the tests through ctest (or sim/run)\n", stderr);
      std::exit(2);
    }
    // Before GTK starts any thread.
    if (const std::optional<std::string> why = globalproperties::workfiles::UsePrivateTmp()) {
      ADD_FAILURE() << *why;
    }
    KeepCheckoutsUnderTmp();
    if (!fw::InitGui()) GTEST_SKIP() << "no display";
  }
};
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testing_support::LogEachTestsOutput(argv[0]);
  ::testing::AddGlobalTestEnvironment(new GtkEnvironment);
  return RUN_ALL_TESTS();
}
