// The fixture of tests that work on files of their own: a fresh folder under
// /tmp for each test, removed with all it holds at the end.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

// Everything a file holds, byte for byte; "" when it cannot be read.
inline std::string WholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class TempFolderTest : public ::testing::Test {
 protected:
  // `mode`: the folder's permissions.
  explicit TempFolderTest(mode_t mode = 0700) : mode_(mode) {}

  void SetUp() override {
    char pattern[] = "/tmp/korvanetest.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(chmod(dir_.c_str(), mode_), 0);
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;

 private:
  const mode_t mode_;
};

}  // namespace testing_support
