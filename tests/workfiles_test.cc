// What another local user leaves at the program's work paths in /tmp: it is
// never written through, never run and never waited on, and the user is told.
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "core/globalproperties.h"
#include "framework/Events.h"
#include "tests/support/KorvaneTest.h"

namespace {

using globalproperties::run_script;
using testing_support::SimPi;

// A root file that must never change: a script that leaves /tmp/pwned behind
// if anyone runs it, with a line that would read as a result word. It lies
// in /tmp so that it can be hard-linked there.
const char* const kVictim = "/tmp/victim";
const char* const kVictimText = "#!/bin/sh\ntouch /tmp/pwned\nDISABLED\n";

// Runs a shell command line as the unprivileged user nobody.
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
  bool asRoot;
};

// What another user can leave at a path. The hard link is made as root here:
// where fs.protected_hardlinks is 0 any user can make it, but this machine
// may forbid it to nobody.
std::vector<Leftover> Leftovers(const std::string& path) {
  return {
      {"symbolic link to a root file", "ln -s " + std::string(kVictim) + " " + path, false},
      {"own writable file with a payload",
       "printf \"#!/bin/sh\\ntouch /tmp/pwned\\nDISABLED\\n\" > " + path + " && chmod 777 " + path,
       false},
      {"FIFO", "mkfifo -m 666 " + path, false},
      {"directory", "mkdir -m 777 " + path + " && touch " + path + "/inside", false},
      {"hard link to a root file", "ln " + std::string(kVictim) + " " + path, true},
  };
}

TEST_F(WorkFilesTest, WhatAnotherUserLeavesIsRemovedBeforeTheProgramUsesThePath) {
  struct Use {
    const char* path;
    const char* what;
    std::function<void()> run;  // the program's use, with its own expectations
  };
  const std::vector<Use> uses = {
      {"/tmp/1.sh", "step script",
       [] {
         EXPECT_EQ(run_script({"#!/bin/bash", "touch /tmp/ours"}).Status, 0);
         EXPECT_TRUE(SimPi::Exists("/tmp/ours"));
         EXPECT_FALSE(SimPi::Exists("/tmp/1.sh"));
       }},
      {"/tmp/2.sh", "staged script run by the follow-ups",
       [] {
         // Nothing of the program's is staged: the follow-ups fail as for a
         // missing file.
         EXPECT_EQ(run_script({"#!/bin/bash", "touch /tmp/ours"}, "/tmp/1.sh", "rm /tmp/1.sh",
                              {"/tmp/2.sh", "rm /tmp/2.sh"})
                       .Status,
                   1);
         EXPECT_TRUE(SimPi::Exists("/tmp/ours"));
         EXPECT_FALSE(SimPi::Exists("/tmp/2.sh"));
       }},
      {"/tmp/2.sh", "staged script written",
       [] {
         globalproperties::WriteStagedScript("touch /tmp/ours");
         EXPECT_EQ(SimPi::ReadFile("/tmp/2.sh"), "#!/bin/bash\ntouch /tmp/ours\n");
         EXPECT_EQ(SimPi::ShOutput("stat -c '%U %a %h' /tmp/2.sh"), "root 700 1\n");
       }},
      {"/tmp/x.txt", "result file written by a script's redirection",
       [] {
         globalproperties::mausberryinstalled = true;
         globalproperties::check_for_software();  // the switch script is live
         EXPECT_FALSE(globalproperties::mausberryinstalled);
         EXPECT_EQ(SimPi::ReadFile("/tmp/x.txt"), "ENABLED\n");
         EXPECT_EQ(SimPi::ShOutput("stat -c '%U %a %h' /tmp/x.txt"), "root 600 1\n");
       }},
  };
  for (const Use& use : uses) {
    for (const Leftover& leftover : Leftovers(use.path)) {
      SCOPED_TRACE(std::string(use.what) + ", " + leftover.name);
      SimPi::Sh(std::string("rm -rf /tmp/ours /tmp/pwned /tmp/1.sh /tmp/2.sh /tmp/x.txt"));
      ASSERT_EQ(leftover.asRoot ? SimPi::Sh(leftover.command) : AsNobody(leftover.command), 0);
      Ui().shown.clear();

      use.run();

      EXPECT_EQ(Ui().shown,
                std::vector<std::string>{"MessageBox: Removed " + std::string(use.path) +
                                         ", which another user had put in the "
                                         "program's place."});
      ExpectVictimUntouched();
    }
  }
}

TEST_F(WorkFilesTest, ThePathsOfARunAreToldInOneMessage) {
  ASSERT_EQ(AsNobody("mkfifo /tmp/1.sh /tmp/x.txt /tmp/x1.txt"), 0);
  EXPECT_EQ(run_script({"#!/bin/bash", "echo A >/tmp/x.txt", "echo B >/tmp/x1.txt"}).Status, 0);
  EXPECT_EQ(Ui().shown, std::vector<std::string>{
                            "MessageBox: Removed /tmp/1.sh, /tmp/x.txt and /tmp/x1.txt, which "
                            "another user had put in the program's place."});
  EXPECT_EQ(SimPi::ReadFile("/tmp/x.txt") + SimPi::ReadFile("/tmp/x1.txt"), "A\nB\n");
}

TEST_F(WorkFilesTest, WhatCannotBeRemovedStopsTheRunWithAnError) {
  // A file mounted over the path: not even root can remove it.
  ASSERT_EQ(AsNobody("echo DISABLED > /tmp/decoy && echo DISABLED > /tmp/x.txt"), 0);
  ASSERT_EQ(SimPi::Sh("mount --bind /tmp/decoy /tmp/x.txt"), 0);
  globalproperties::mausberryinstalled = false;

  EXPECT_TRUE(
      fw::RunHandler(fw::EventSource::User, [] { globalproperties::check_for_software(); }));

  EXPECT_EQ(SimPi::Sh("umount /tmp/x.txt"), 0);
  EXPECT_EQ(Ui().shown, std::vector<std::string>{
                            "MessageBox: An exception of class IOException was not handled: "
                            "Cannot remove /tmp/x.txt, which another user had put in the "
                            "program's place. Nothing was run."});
  EXPECT_FALSE(SimPi::Exists("/tmp/1.sh")) << "no step script was written";
  EXPECT_FALSE(globalproperties::mausberryinstalled);
}

TEST_F(WorkFilesTest, AResultFileThatIsNotTheProgramsOwnCountsAsMissing) {
  SimPi::WriteFile("/tmp/root-result", "ENABLED\n");
  const Leftover leftovers[] = {
      {"another user's file", "echo ENABLED > /tmp/x.txt", false},
      {"symbolic link to a root file", "ln -s /tmp/root-result /tmp/x.txt", false},
      {"FIFO", "mkfifo -m 666 /tmp/x.txt", false},
      {"hard link to a root file", "ln /tmp/root-result /tmp/x.txt", true},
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
