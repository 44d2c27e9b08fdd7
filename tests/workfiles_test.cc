// What another local user leaves at the work paths in the Pi's shared /tmp:
// the program's /tmp is its own, so none of it is ever written through, run
// or waited on, and the user is not bothered with it.
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "core/globalproperties.h"
#include "tests/support/korvane_test.h"

namespace {

using globalproperties::run_script;
using testing_support::SimPi;

// A root file that must never change: a script that leaves /tmp/pwned behind
// if anyone runs it, with a line that would read as a result word.
const char* const kVictim = "/etc/korvane-victim";
const char* const kVictimText = "#!/bin/sh\ntouch /tmp/pwned\nDISABLED\n";

// Runs a shell command line as the unprivileged user nobody, in this test's
// own /tmp (for a reader's checks).
int AsNobody(const std::string& command) {
  return SimPi::Sh("setpriv --reuid=65534 --regid=65534 --clear-groups sh -c '" + command + "'");
}

class WorkFilesTest : public testing_support::KorvaneTest {
 protected:
  void SetUp() override {
    KorvaneTest::SetUp();
    SimPi::WriteFile(kVictim, kVictimText);
    ASSERT_EQ(SimPi::Sh(std::string("chmod 755 ") + kVictim), 0);
    // A run that waits on a FIFO would hang: end the binary instead.
    ::alarm(120);
  }
  void TearDown() override {
    ::alarm(0);
    KorvaneTest::TearDown();
  }

  void ExpectVictimUntouched() {
    EXPECT_EQ(SimPi::ReadFile(kVictim), kVictimText);
    EXPECT_EQ(SimPi::ShOutput(std::string("stat -c '%U %a %h' ") + kVictim), "root 755 1\n");
    EXPECT_FALSE(SimPi::Exists("/tmp/pwned")) << "another user's payload ran";
  }
};

struct Leftover {
  const char* name;
  std::string command;  // makes it at PATH
  bool asRoot = false;
};

// What another user can leave at a path.
std::vector<Leftover> Leftovers(const std::string& path) {
  return {
      {.name = "symbolic link to a root file",
       .command = "ln -s " + std::string(kVictim) + " " + path},
      {.name = "own writable file with a payload",
       .command = "printf \"#!/bin/sh\\ntouch /tmp/pwned\\nDISABLED\\n\" > " + path +
                  " && chmod 777 " + path},
      {.name = "FIFO", .command = "mkfifo -m 666 " + path},
      {.name = "directory", .command = "mkdir -m 777 " + path + " && touch " + path + "/inside"},
  };
}

TEST_F(WorkFilesTest, WhatAnotherUserLeavesInTheSharedTmpIsNeverUsed) {
  struct Use {
    const char* path;
    const char* what;
    std::function<void()> run;  // the program's use, with its own expectations
  };
  const std::vector<Use> uses = {
      {.path = "/tmp/1.sh",
       .what = "step script",
       .run =
           [] {
             EXPECT_EQ(run_script({"#!/bin/bash", "touch /tmp/ours"}).Status, 0);
             EXPECT_TRUE(SimPi::Exists("/tmp/ours"));
             EXPECT_FALSE(SimPi::Exists("/tmp/1.sh"));
           }},
      {.path = "/tmp/2.sh",
       .what = "staged script run by the follow-ups",
       .run =
           [] {
             // Nothing of the program's is staged: the follow-ups fail as for a
             // missing file.
             EXPECT_EQ(run_script({"#!/bin/bash", "touch /tmp/ours"},
                                  {.FollowUps = {"/tmp/2.sh", "rm /tmp/2.sh"}})
                           .Status,
                       1);
             EXPECT_TRUE(SimPi::Exists("/tmp/ours"));
             EXPECT_FALSE(SimPi::Exists("/tmp/2.sh"));
           }},
      {.path = "/tmp/2.sh",
       .what = "staged script written",
       .run =
           [] {
             globalproperties::WriteStagedScript("touch /tmp/ours");
             EXPECT_EQ(SimPi::ReadFile("/tmp/2.sh"), "#!/bin/bash\ntouch /tmp/ours\n");
             EXPECT_EQ(SimPi::ShOutput("stat -c '%U %h' /tmp/2.sh"), "root 1\n");
           }},
      {.path = "/tmp/x.txt",
       .what = "result file written by a script's redirection",
       .run =
           [] {
             globalproperties::mausberryinstalled = true;
             globalproperties::check_for_software();  // the switch script is live
             EXPECT_FALSE(globalproperties::mausberryinstalled);
             EXPECT_EQ(SimPi::ReadFile("/tmp/x.txt"), "ENABLED\n");
           }},
  };
  for (const Use& use : uses) {
    for (const Leftover& leftover : Leftovers(use.path)) {
      SCOPED_TRACE(std::string(use.what) + ", " + leftover.name);
      SimPi::Sh("rm -rf /tmp/ours /tmp/pwned /tmp/1.sh /tmp/2.sh /tmp/x.txt");
      const std::string shared = SimPi::kSharedTmp + std::string(use.path).substr(4);
      SimPi::Sh("rm -rf " + shared);
      ASSERT_EQ(SimPi::ShAsOtherUser(leftover.command), 0);
      const std::string planted = SimPi::ShOutput("stat -c '%U %F' " + shared);
      Ui().shown.clear();

      use.run();

      EXPECT_TRUE(Ui().shown.empty());
      ExpectVictimUntouched();
      EXPECT_EQ(SimPi::ShOutput("stat -c '%U %F' " + shared), planted) << "left alone";
    }
  }
}

TEST_F(WorkFilesTest, AResultFileThatIsNotTheProgramsOwnCountsAsMissing) {
  SimPi::WriteFile("/tmp/root-result", "ENABLED\n");
  const Leftover leftovers[] = {
      {.name = "another user's file", .command = "echo ENABLED > /tmp/x.txt"},
      {.name = "symbolic link to a root file", .command = "ln -s /tmp/root-result /tmp/x.txt"},
      {.name = "FIFO", .command = "mkfifo -m 666 /tmp/x.txt"},
      {.name = "hard link to a root file",
       .command = "ln /tmp/root-result /tmp/x.txt",
       .asRoot = true},
  };
  for (const Leftover& leftover : leftovers) {
    SCOPED_TRACE(leftover.name);
    SimPi::Sh("rm -rf /tmp/x.txt");
    ASSERT_EQ(leftover.asRoot ? SimPi::Sh(leftover.command) : AsNobody(leftover.command), 0);
    bool ruleRan = false;
    EXPECT_FALSE(globalproperties::ReadResultFile("/tmp/x.txt",
                                                  globalproperties::Reading::EveryLine,
                                                  [&](const std::string&) { ruleRan = true; }));
    EXPECT_FALSE(ruleRan);
  }
}

}  // namespace
