// Entry point of every test binary: the program's private /tmp is made and
// GTK set up once per process, as the program does at start; test lists can
// be taken without either.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/work_files.h"
#include "framework/application.h"
#include "framework/unique_fd.h"

namespace {

// The tests run the program's scripts as root, so they run only inside the
// simulated Pi (sim/run, which marks it and which ctest goes through), never
// against the machine itself.
bool InsideSimulatedPi() {
  return std::getenv("SIM_CTL") != nullptr && ::access("/run/sim-mounts/active", F_OK) == 0;
}

// A checkout or build under /tmp (the simulated Pi keeps it at its own path)
// would be hidden by the private /tmp, with sim/ctl and the fixtures in it:
// each is taken before /tmp is covered and bound back at its own path.
class TmpCheckout {
 public:
  TmpCheckout() {
    for (const std::string path : {KORVANE_SOURCE_DIR, KORVANE_BINARY_DIR}) {
      if (!path.starts_with("/tmp/") || Covers(path)) continue;
      kept_.emplace_back(path,
                         fw::UniqueFd(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)));
    }
  }
  void BindBack() const {
    for (const auto& [path, fd] : kept_) {
      for (std::string::size_type slash = 0; slash != std::string::npos;) {
        slash = path.find('/', slash + 1);
        ::mkdir(path.substr(0, slash).c_str(), 0755);
      }
      const std::string source = "/proc/self/fd/" + std::to_string(fd.Get());
      if (!fd.Valid() ||
          ::mount(source.c_str(), path.c_str(), nullptr, MS_BIND | MS_REC, nullptr)) {
        ADD_FAILURE() << "cannot keep " << path << " in the private /tmp: " << std::strerror(errno);
      }
    }
  }

 private:
  bool Covers(const std::string& path) const {
    for (const auto& [kept, fd] : kept_) {
      if (path.starts_with(kept + "/")) return true;
    }
    return false;
  }
  std::vector<std::pair<std::string, fw::UniqueFd>> kept_;
};

class GtkEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!InsideSimulatedPi()) {
      std::fputs("not inside the simulated Pi: run the tests through ctest (or sim/run)\n", stderr);
      std::exit(2);
    }
    // Before GTK starts any thread.
    const TmpCheckout checkout;
    if (const std::optional<std::string> why = globalproperties::workfiles::UsePrivateTmp()) {
      ADD_FAILURE() << *why;
    }
    checkout.BindBack();
    if (!fw::InitGui()) GTEST_SKIP() << "no display";
  }
};
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new GtkEnvironment);
  return RUN_ALL_TESTS();
}
