// Entry point of every test binary: the program's private /tmp is made and
// GTK set up once per process, as the program does at start; test lists can
// be taken without either.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/work_files.h"
#include "framework/application.h"

namespace {
class GtkEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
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
