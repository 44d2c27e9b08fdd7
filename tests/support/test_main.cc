// Entry point of every test binary: the program's private /tmp is made and
// GTK set up once per process, as the program does at start; test lists can
// be taken without either.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/work_files.h"
#include "framework/application.h"

namespace {

// The tests run the program's scripts as root, so they run only inside the
// simulated Pi (sim/run, which marks it and which ctest goes through), never
// against the machine itself.
bool InsideSimulatedPi() {
  return std::getenv("SIM_CTL") != nullptr && ::access("/run/sim-mounts/active", F_OK) == 0;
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
    if (!fw::InitGui()) GTEST_SKIP() << "no display";
  }
};
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new GtkEnvironment);
  return RUN_ALL_TESTS();
}
