// The script runner, the error report, the staged script and the reading of
// result files, run against the simulated Pi.
#include <optional>
#include <string>
#include <vector>

#include "core/globalproperties.h"
#include "framework/text.h"
#include "tests/support/korvane_test.h"

namespace {

using globalproperties::Reading;
using globalproperties::run_script;
using globalproperties::ScriptRun;
using testing_support::SimPi;

class RunScriptTest : public testing_support::KorvaneTest {};

// The script's own failures, exit 3 included, do not reach Status: the last command run is the
// default removal of /tmp/1.sh, and its 0 is what comes back.
TEST_F(RunScriptTest, OnlyTheLastCommandDecidesTheStatus) {
  const ScriptRun run =
      run_script({"#!/bin/bash", "false", "ls /no/such/folder", "touch /tmp/ran", "exit 3"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_TRUE(SimPi::Exists("/tmp/ran"));
  EXPECT_FALSE(SimPi::Exists("/tmp/1.sh"));
}

TEST_F(RunScriptTest, ErrorCodeOfACommandThatCannotBeFound) {
  // A follow-up the shell cannot find gives the shell's 127, which ShowErrorReport then shows once
  // plainly and once with the check-status prefix.
  const ScriptRun run = run_script({"#!/bin/bash"}, {.FollowUps = {"no-such-command-on-this-pi"}});
  ASSERT_EQ(run.Status, 127);
  globalproperties::ShowErrorReport(run.ErrorCode);
  globalproperties::ShowErrorReport(run.ErrorCode, globalproperties::kCheckStatusErrorPrefix);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"MessageBox: Error code: 127",
                                               "MessageBox: Check Status - Error code: 127"}));
}

TEST_F(RunScriptTest, CommentedRemovalKeepsTheStepScriptUntilTheNextRun) {
  // Written as a shell comment, the removal does nothing, so /tmp/1.sh outlives the run.
  ASSERT_EQ(
      run_script({"#!/bin/bash", "echo first > /tmp/out"}, {.RemovalCommand = "#rm /tmp/1.sh"})
          .Status,
      0);
  EXPECT_EQ(SimPi::ReadFile("/tmp/1.sh"), "#!/bin/bash\necho first > /tmp/out\n");
  EXPECT_EQ(SimPi::ReadFile("/tmp/out"), "first\n");

  // The next run replaces the kept script whole, and it holds only the given lines, with no
  // "#!/bin/bash" added.
  ASSERT_EQ(run_script({"echo second > /tmp/out"}, {.RemovalCommand = "#rm /tmp/1.sh"}).Status, 0);
  EXPECT_EQ(SimPi::ReadFile("/tmp/1.sh"), "echo second > /tmp/out\n");
  EXPECT_EQ(SimPi::ReadFile("/tmp/out"), "second\n");
  // Made 0700; "chmod +x" under the usual umask adds x for all.
  EXPECT_EQ(SimPi::ShOutput("stat -c '%U %a' /tmp/1.sh"), "root 711\n");
}

TEST_F(RunScriptTest, ScriptsRunWithTheUsualUmaskAndAFixedPath) {
  // The 0022 umask explains the 644 below: a new file's 666 less 022.
  ASSERT_EQ(
      run_script({"#!/bin/bash", "umask > /tmp/env.txt", "echo \"$PATH\" >> /tmp/env.txt"}).Status,
      0);
  EXPECT_EQ(SimPi::ReadFile("/tmp/env.txt"),
            "0022\n/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin\n");
  EXPECT_EQ(SimPi::ShOutput("stat -c '%a' /tmp/env.txt"), "644\n");
}

// The follow-up commands of the GPS-time enable.
const std::vector<std::string> kRunStaged = {"/tmp/2.sh", "rm /tmp/2.sh"};

TEST_F(RunScriptTest, WithoutAStagedScriptTheFollowUpsFailAfterEverythingElseRan) {
  // Status and ErrorCode are both 1, as from removing a /tmp/2.sh that is not there. Running the
  // missing file first does not decide, and /tmp/ran shows the script ran before its follow-ups.
  // run_script reports nothing itself; the caller shows the code.
  const ScriptRun run = run_script({"#!/bin/bash", "touch /tmp/ran"}, {.FollowUps = kRunStaged});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.ErrorCode, 1);
  EXPECT_TRUE(SimPi::Exists("/tmp/ran"));
  EXPECT_FALSE(SimPi::Exists("/tmp/2.sh"));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(RunScriptTest, OnlyTheLatestStagingRunsAndIsRemoved) {
  // Each staging overwrites /tmp/2.sh, so only the second choice is left, with "#!/bin/bash" put
  // before it.
  globalproperties::WriteStagedScript("touch /tmp/first-choice");
  globalproperties::WriteStagedScript("touch /tmp/second-choice");
  EXPECT_EQ(SimPi::ReadFile("/tmp/2.sh"), "#!/bin/bash\ntouch /tmp/second-choice\n");
  EXPECT_EQ(SimPi::ShOutput("stat -c '%U %a' /tmp/2.sh"), "root 711\n");

  const ScriptRun run = run_script({"#!/bin/bash"}, {.FollowUps = kRunStaged});
  EXPECT_EQ(run.Status, 0);
  EXPECT_TRUE(SimPi::Exists("/tmp/second-choice"));
  EXPECT_FALSE(SimPi::Exists("/tmp/first-choice"));
  EXPECT_FALSE(SimPi::Exists("/tmp/2.sh"));
  EXPECT_TRUE(Shown().empty());
}

// What a probe's rule makes of a result file: "kept" when the rule never ran,
// else the outcome of the last line it was given.
std::string Outcome(const std::string& path, Reading reading, bool* read) {
  // Stays empty while the rule is never called, which gives "kept". Each call overwrites it, so
  // the last line passed decides.
  std::optional<bool> enabled;
  *read = globalproperties::ReadResultFile(
      path, reading, [&](const std::string& line) { enabled = fw::TextEquals(line, "ENABLED"); });
  if (!enabled) return "kept";
  return *enabled ? "ENABLED" : "other";
}

TEST_F(RunScriptTest, ResultFileReading) {
  struct Case {
    const char* name;
    // Left empty, no file is written, and the file exists only if `make` creates it.
    std::optional<std::string> content = std::nullopt;  // nothing: no file, or `make`'s
    const char* make = nullptr;                         // a command line that makes the file
    const char* everyLine;
    const char* singleLine;
    bool read = true;
  };
  // The size cases add up to exactly 64 KB: 65527 x's, a line feed and "ENABLED\n" make 65527 + 1
  // + 8 = 65536 bytes, while one more x makes 65537, so the file is refused and nothing is read.
  // An empty file gives single-line reading a line, which counts as "other", but gives every-line
  // reading none, so it stays "kept".
  const Case cases[] = {
      {.name = "last line decides every-line, first single-line",
       .content = "DISABLED\nENABLED\n",
       .everyLine = "ENABLED",
       .singleLine = "other"},
      {.name = "case is ignored",
       .content = "enabled\n",
       .everyLine = "ENABLED",
       .singleLine = "ENABLED"},
      {.name = "a trailing blank is no word",
       .content = "ENABLED \n",
       .everyLine = "other",
       .singleLine = "other"},
      {.name = "no line ending after the last line",
       .content = "DISABLED\nENABLED",
       .everyLine = "ENABLED",
       .singleLine = "other"},
      {.name = "empty file", .content = "", .everyLine = "kept", .singleLine = "other"},
      {.name = "missing file", .everyLine = "kept", .singleLine = "kept", .read = false},
      // A result is a word: past 64 KB the file is no probe's answer.
      {.name = "lines up to the size limit",
       .content = std::string(65527, 'x') + "\nENABLED\n",
       .everyLine = "ENABLED",
       .singleLine = "other"},
      {.name = "one byte past the size limit",
       .content = std::string(65528, 'x') + "\nENABLED\n",
       .everyLine = "kept",
       .singleLine = "kept",
       .read = false},
      {.name = "300 MB with no line feed",
       .make = "truncate -s 300M /tmp/x.txt",
       .everyLine = "kept",
       .singleLine = "kept",
       .read = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The -f keeps a missing file from being an error, and clearing first stops one case's file
    // from leaking into the next.
    SimPi::Sh("rm -f /tmp/x.txt");
    if (c.content) SimPi::WriteFile("/tmp/x.txt", *c.content);
    if (c.make) {
      ASSERT_EQ(SimPi::Sh(c.make), 0);
    }
    bool read = false;
    EXPECT_EQ(Outcome("/tmp/x.txt", Reading::EveryLine, &read), c.everyLine);
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(Outcome("/tmp/x.txt", Reading::SingleLine, &read), c.singleLine);
    EXPECT_EQ(read, c.read);
    // The file should exist exactly when the case wrote or made it, whatever the reading found.
    EXPECT_EQ(SimPi::Exists("/tmp/x.txt"), c.content || c.make) << "reading removes nothing";
  }
  // Removes the last case's 300 MB file from the simulated Pi.
  SimPi::Sh("rm -f /tmp/x.txt");
}

}  // namespace
