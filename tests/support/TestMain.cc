// Entry point of every test binary: GTK is set up once per process, so test
// lists can be taken without a display.
#include <gtest/gtest.h>

#include "framework/Application.h"

namespace {
class GtkEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!fw::InitGui()) GTEST_SKIP() << "no display";
  }
};
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new GtkEnvironment);
  return RUN_ALL_TESTS();
}
