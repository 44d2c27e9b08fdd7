// The backup: the two folder questions and their messages, the archives and
// what they hold, the stamps and names that never overwrite, folder names the
// shell would otherwise read, and tar's failures.
#include <glibmm/shell.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/globalproperties.h"
#include "core/settings.h"
#include "framework/date_time.h"
#include "framework/files.h"
#include "tests/support/korvane_test.h"
#include "tests/support/step_scripts.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

using testing_support::KorvaneTest;
using testing_support::SimPi;

const std::string kBackups = "/root/korvane_backups";
const std::string kTs = "/home/pi/TunerStudio";
const std::string kTsp = "/home/pi/TunerStudioProjects";
const fw::DateTime kClock{2021, 7, 3, 14, 5, 9};  // stamp 732021_1459
const std::string kTsArchive = "tsbackup_732021_1459.bak";
const std::string kTspArchive = "tspbackup_732021_1459.bak";

const std::string kAskTs = "MsgBox: Please select the TunerStudio Folder";
const std::string kAskTsp = "MsgBox: Please select the TunerStudioProjects Folder";
const std::string kSkipTs = "MsgBox: TunerStudio Folder will not be backed up!";
const std::string kSkipTsp = "MsgBox: TunerStudioProjects Folder will not be backed up!";
const std::string kCreating = "MsgBox: Creating Backup..";
const std::string kComplete = "MsgBox: Backup Complete.";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string Q(const std::string& text) {
  return Glib::shell_quote(text);
}

// The member names of an archive, sorted, without the trailing "/" of folders.
std::vector<std::string> ArchiveList(const std::string& archive) {
  std::vector<std::string> names =
      Lines(SimPi::ShOutput("tar --quoting-style=literal -tf " + Q(archive)));
  for (std::string& name : names) {
    if (name.size() > 1 && name.back() == '/') name.pop_back();
  }
  return Sorted(names);
}

// Everything in a folder, itself included, named as tar names it.
std::vector<std::string> TreeList(const std::string& folder) {
  return Sorted(Lines(SimPi::ShOutput("cd / && find " + Q(folder.substr(1)))));
}

// The files in the archive folder, sorted; none when it is missing.
std::vector<std::string> Backups() {
  return Sorted(Lines(SimPi::ShOutput("ls -A " + kBackups + " 2>/dev/null")));
}

class BackupTest : public KorvaneTest {
 protected:
  void SetUp() override {
    KorvaneTest::SetUp();
    FixClock(kClock);
    OpenMain();
  }

  // Both dialogs answered; nothing is a cancel.
  void Answer(std::optional<std::string> ts, std::optional<std::string> tsp) {
    Ui().folderAnswers = {std::move(ts), std::move(tsp)};
  }

  static std::vector<std::string> Asked() {
    const std::string home = fw::SpecialFolder::UserHome().NativePath();
    return {kAskTs, "Folder: TunerStudio Location in " + home, kAskTsp,
            "Folder: TunerStudioProjects Location in " + home};
  }

  static bool Contains(const std::vector<std::string>& shown, const std::string& entry) {
    return std::find(shown.begin(), shown.end(), entry) != shown.end();
  }
};

struct AnswerCase {
  const char* name;
  std::optional<std::string> ts, tsp;
  std::vector<std::string> afterQuestions;
  std::vector<std::pair<std::string, std::string>> archives;  // archive, folder
};

TEST_F(BackupTest, EachChosenFolderGetsAnArchiveHoldingExactlyThatFolder) {
  const std::vector<AnswerCase> cases = {
      {.name = "both",
       .ts = kTs,
       .tsp = kTsp,
       .afterQuestions = {kCreating, kComplete},
       .archives = {{kTsArchive, kTs}, {kTspArchive, kTsp}}},
      {.name = "first only",
       .ts = kTs,
       .tsp = std::nullopt,
       .afterQuestions = {kSkipTsp, kCreating, kComplete},
       .archives = {{kTsArchive, kTs}}},
      {.name = "second only",
       .ts = std::nullopt,
       .tsp = kTsp,
       .afterQuestions = {kCreating, kComplete},
       .archives = {{kTspArchive, kTsp}}},
      {.name = "none",
       .ts = std::nullopt,
       .tsp = std::nullopt,
       .afterQuestions = {kSkipTsp, "MsgBox: Nothing to back up.."},
       .archives = {}},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimPi::Reset();
    testing_support::KeepStepScripts();
    Ui().shown.clear();
    Answer(c.ts, c.tsp);
    // The status refresh runs before the first message, and none after.
    std::optional<std::vector<std::string>> atFirstMessage;
    Ui().whileOpen = [&](const std::string&) {
      if (!atFirstMessage) atFirstMessage = SimPi::Commands();
    };

    // Pushed as the user pushes it, through the button's own binding.
    ASSERT_TRUE(windowKorvaneUpdater::Instance()->btnkorvanebackup()->Push());
    Ui().whileOpen = nullptr;

    std::vector<std::string> shown = Asked();
    // A cancelled first question is told right after it.
    if (!c.ts) shown.insert(shown.begin() + 2, kSkipTs);
    shown.insert(shown.end(), c.afterQuestions.begin(), c.afterQuestions.end());
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(Ui().lastFolder.ActionButtonCaption, "Select Directory");
    EXPECT_EQ(Ui().lastFolder.PromptText, "");
    ASSERT_TRUE(atFirstMessage.has_value());
    EXPECT_TRUE(Contains(*atFirstMessage, std::string("ping ") + settings::kPingHost + " -c1"));
    // (The backup's own step script is removed by "rm /tmp/1.sh" too.)
    const auto withoutRemovals = [](std::vector<std::string> log) {
      std::erase(log, "rm /tmp/1.sh");
      return log;
    };
    EXPECT_EQ(withoutRemovals(SimPi::Commands()), withoutRemovals(*atFirstMessage));

    EXPECT_EQ(globalproperties::tsfolder, c.ts.value_or(""));
    EXPECT_EQ(globalproperties::tunesfolder, c.tsp.value_or(""));
    std::vector<std::string> names;
    for (const auto& [archive, folder] : c.archives) {
      names.push_back(archive);
      EXPECT_EQ(ArchiveList(kBackups + "/" + archive), TreeList(folder)) << archive;
      EXPECT_EQ(SimPi::ShOutput("stat -c '%U %a' " + kBackups + "/" + archive), "root 600\n");
    }
    EXPECT_EQ(Backups(), Sorted(names));
    if (c.archives.empty()) {
      EXPECT_EQ(testing_support::ActionStepScripts(), std::vector<std::string>{});
      EXPECT_FALSE(SimPi::Exists(kBackups));
    } else {
      EXPECT_EQ(testing_support::ActionStepScripts(),
                std::vector<std::string>{"#!/bin/bash\nmkdir /root/korvane_backups\n"});
      EXPECT_EQ(SimPi::ShOutput("stat -c '%U %a %F' " + kBackups), "root 700 directory\n");
    }
    EXPECT_FALSE(SimPi::Exists("/tmp/1.sh"));
  }
}

// The member names of an archive of `real` made at the path `chosen`, as a
// real folder there would give them.
std::vector<std::string> TreeListAt(const std::string& real, const std::string& chosen) {
  std::vector<std::string> names;
  for (const std::string& name : Lines(SimPi::ShOutput("cd " + Q(real) + " && find ."))) {
    names.push_back(chosen.substr(1) + name.substr(1));
  }
  return Sorted(names);
}

// A chosen folder that is a link to the real folder elsewhere is archived as
// that folder, under the chosen path; the links inside it stay links.
TEST_F(BackupTest, AChosenLinkToAFolderIsArchivedAsTheFolderItself) {
  const std::string realTs = "/home/tunes/TunerStudio";
  const std::string realTsp = "/home/tunes/Projects";
  ASSERT_EQ(
      SimPi::Sh("mkdir /home/tunes && mv " + kTs + " " + realTs + " && mv " + kTsp + " " + realTsp),
      0);
  // An absolute link, and a relative one through another link.
  ASSERT_EQ(SimPi::Sh("ln -s " + realTs + " " + kTs +
                      " && ln -s ../tunes/Projects /home/pi/tsp && ln -s tsp " + kTsp),
            0);
  // Inside: links to a file and to a folder, and a hard link.
  ASSERT_EQ(SimPi::Sh("cd " + realTs + " && ln -s TunerStudio.properties current.properties && " +
                      "ln -s " + realTs + "/restoreFiles latest && " +
                      "ln TunerStudio.properties copy.properties"),
            0);
  Answer(kTs, kTsp);

  ASSERT_TRUE(windowKorvaneUpdater::Instance()->btnkorvanebackup()->Push());

  EXPECT_EQ(Shown().back(), kComplete);
  EXPECT_EQ(Backups(), Sorted({kTsArchive, kTspArchive}));
  EXPECT_EQ(ArchiveList(kBackups + "/" + kTsArchive), TreeListAt(realTs, kTs));
  EXPECT_EQ(ArchiveList(kBackups + "/" + kTspArchive), TreeListAt(realTsp, kTsp));
  // Unpacked, each is the real folder: every file's content, and the links
  // inside as links.
  for (const auto& [archive, chosen, real] :
       {std::tuple{kTsArchive, kTs, realTs}, std::tuple{kTspArchive, kTsp, realTsp}}) {
    EXPECT_EQ(SimPi::ShOutput("mkdir -p /root/unpacked && tar xf " + kBackups + "/" + archive +
                              " -C /root/unpacked && diff -r --no-dereference /root/unpacked" +
                              chosen + " " + real + " && echo same"),
              "same\n")
        << archive;
  }
}

// One backup reads the clock once: both archives carry that one stamp, also
// when the clock has moved on by the second archive. Both are plain,
// uncompressed tar files.
TEST_F(BackupTest, BothArchivesOfOneBackupShareOneStampAndArePlainTar) {
  auto readings = std::make_shared<int>(0);
  fw::DateTime::SetClockForTesting([readings] {
    fw::DateTime now = kClock;
    now.Second += (*readings)++;
    return now;
  });
  Answer(kTs, kTsp);

  ASSERT_TRUE(windowKorvaneUpdater::Instance()->btnkorvanebackup()->Push());

  EXPECT_EQ(Shown().back(), kComplete);
  EXPECT_EQ(Backups(), Sorted({kTsArchive, kTspArchive}));
  for (const std::string& archive : {kTsArchive, kTspArchive}) {
    // The tar header's magic, where a compressed file holds compressed data.
    EXPECT_EQ(SimPi::ShOutput("dd if=" + kBackups + "/" + archive + " bs=1 skip=257 count=5"),
              "ustar")
        << archive;
  }
}

struct StampCase {
  const char* name;
  fw::DateTime clock;
  std::vector<std::string> existing;
  std::string tsArchive, tspArchive;
};

TEST_F(BackupTest, StampsNameTheArchivesAndAnEarlierArchiveIsNeverOverwritten) {
  const std::vector<StampCase> cases = {
      {.name = "3 July 2021 14:05:09",
       .clock = {2021, 7, 3, 14, 5, 9},
       .existing = {},
       .tsArchive = kTsArchive,
       .tspArchive = kTspArchive},
      {.name = "25 December 2021 09:30:00",
       .clock = {2021, 12, 25, 9, 30, 0},
       .existing = {},
       .tsArchive = "tsbackup_12252021_9300.bak",
       .tspArchive = "tspbackup_12252021_9300.bak"},
      // 1 December gives the stamp of 21 January at the same time of day.
      {.name = "an archive of 21 January at 10:00:00",
       .clock = {2021, 12, 1, 10, 0, 0},
       .existing = {"tsbackup_1212021_1000.bak"},
       .tsArchive = "tsbackup_1212021_1000_1.bak",
       .tspArchive = "tspbackup_1212021_1000.bak"},
      {.name = "three earlier archives",
       .clock = {2021, 12, 1, 10, 0, 0},
       .existing = {"tsbackup_1212021_1000.bak", "tsbackup_1212021_1000_1.bak",
                    "tspbackup_1212021_1000.bak"},
       .tsArchive = "tsbackup_1212021_1000_2.bak",
       .tspArchive = "tspbackup_1212021_1000_1.bak"},
  };
  for (const StampCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimPi::Reset();
    Ui().shown.clear();
    if (!c.existing.empty()) {
      ASSERT_EQ(SimPi::Sh("mkdir -m 700 " + kBackups), 0);
    }
    for (const std::string& name : c.existing) {
      SimPi::WriteFile(kBackups + "/" + name, "earlier " + name);
    }
    FixClock(c.clock);
    Answer(kTs, kTsp);

    globalproperties::BackupKorvane();

    EXPECT_EQ(Shown().back(), kComplete);
    for (const std::string& name : c.existing) {
      EXPECT_TRUE(SimPi::ReadFile(kBackups + "/" + name) == "earlier " + name)
          << name << " was overwritten";
    }
    std::vector<std::string> all = c.existing;
    all.insert(all.end(), {c.tsArchive, c.tspArchive});
    EXPECT_EQ(Backups(), Sorted(all));
    EXPECT_EQ(ArchiveList(kBackups + "/" + c.tsArchive), TreeList(kTs));
    EXPECT_EQ(ArchiveList(kBackups + "/" + c.tspArchive), TreeList(kTsp));
  }
}

TEST_F(BackupTest, FolderNamesAreArchivedExactlyAndNeverRunAsCommands) {
  const std::vector<std::string> names = {
      "Tunes 2024",
      "Bob's \"best\" tunes",
      "a$(cd;touch canary)b",
      "a`cd;touch canary`b",
      "*",
      "-x",
      "$HOME",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    SimPi::Reset();
    Ui().shown.clear();
    const std::string folder = "/home/pi/" + name;
    ASSERT_EQ(SimPi::Sh("mkdir " + Q(folder) + " && echo tune > " + Q(folder + "/tune.msq")), 0);
    Answer(folder, std::nullopt);

    globalproperties::BackupKorvane();

    EXPECT_EQ(Shown().back(), kComplete);
    EXPECT_EQ(Backups(), std::vector<std::string>{kTsArchive});
    EXPECT_EQ(ArchiveList(kBackups + "/" + kTsArchive),
              (std::vector<std::string>{"home/pi/" + name, "home/pi/" + name + "/tune.msq"}));
    EXPECT_FALSE(SimPi::Exists("/root/canary")) << "a folder name ran as a command";
  }
}

// A folder over which a tiny file system is mounted, taken away again at the
// end of the test.
class FullDisk {
 public:
  FullDisk() {
    EXPECT_EQ(SimPi::Sh("mkdir -m 700 " + kBackups +
                        " && mount -t tmpfs -o size=16k,mode=700 "
                        "sim-full " +
                        kBackups),
              0);
  }
  ~FullDisk() { SimPi::Sh("umount " + kBackups); }
};

struct FailureCase {
  const char* name;
  std::optional<std::string> ts, tsp;
  bool removeTsWhenCreating;
  bool fullDisk;
  std::vector<std::string> archivesLeft;
};

TEST_F(BackupTest, AFailingTarIsReportedWithItsStatusAndLeavesNoArchive) {
  const std::vector<FailureCase> cases = {
      {.name = "folder removed after it was chosen",
       .ts = kTs,
       .tsp = std::nullopt,
       .removeTsWhenCreating = true,
       .fullDisk = false,
       .archivesLeft = {}},
      {.name = "one of two folders removed",
       .ts = kTs,
       .tsp = kTsp,
       .removeTsWhenCreating = true,
       .fullDisk = false,
       .archivesLeft = {kTspArchive}},
      {.name = "full disk",
       .ts = "/home/pi/Big",
       .tsp = std::nullopt,
       .removeTsWhenCreating = false,
       .fullDisk = true,
       .archivesLeft = {}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimPi::Reset();
    ASSERT_EQ(SimPi::Sh("mkdir /home/pi/Big && head -c 1048576 /dev/urandom > /home/pi/Big/data"),
              0);
    Ui().shown.clear();
    Answer(c.ts, c.tsp);
    Ui().whileOpen = [&](const std::string& entry) {
      if (entry == kCreating && c.removeTsWhenCreating) SimPi::Sh("rm -rf " + kTs);
    };
    std::optional<FullDisk> full;
    if (c.fullDisk) full.emplace();

    globalproperties::BackupKorvane();
    Ui().whileOpen = nullptr;

    EXPECT_FALSE(Contains(Shown(), kComplete));
    ASSERT_GE(Shown().size(), 2u);
    EXPECT_EQ(Shown()[Shown().size() - 2], kCreating);
    EXPECT_EQ(Shown().back(), "MessageBox: Backup - Error code: 2");
    EXPECT_EQ(Backups(), c.archivesLeft);
    for (const std::string& archive : c.archivesLeft) {
      EXPECT_EQ(ArchiveList(kBackups + "/" + archive), TreeList(kTsp));
    }
  }
}

TEST_F(BackupTest, FilesChangedWhileReadKeepTheArchiveAndSaySo) {
  // A tar that archives everything but ends with status 1, as tar does when
  // a file changed while it was being read.
  ASSERT_EQ(SimPi::Sh("cp /usr/bin/tar /usr/bin/tar.real && printf '%s\\n' '#!/bin/sh' "
                      "'/usr/bin/tar.real \"$@\" || exit' '[ \"$1\" = cf ] && exit 1' "
                      "> /usr/bin/tar && chmod 755 /usr/bin/tar"),
            0);
  Answer(kTs, std::nullopt);

  globalproperties::BackupKorvane();

  const std::string archive = kBackups + "/" + kTsArchive;
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         kAskTs, Asked()[1], kAskTsp, Asked()[3], kSkipTsp, kCreating,
                         "MsgBox: Some files changed while they were being backed up. The backup " +
                             archive + " was kept, but those files may not be complete in it.",
                         kComplete}));
  EXPECT_EQ(ArchiveList(archive), TreeList(kTs));
}

struct RefusalCase {
  const char* name;
  std::string setUp;
};

TEST_F(BackupTest, AnArchiveFolderThatIsNotRootsOwnIsRefused) {
  const std::vector<RefusalCase> cases = {
      {.name = "a link",
       .setUp = "mkdir -m 777 /tmp/elsewhere && ln -s /tmp/elsewhere " + kBackups},
      {.name = "another user's folder",
       .setUp = "mkdir -m 700 " + kBackups + " && chown 1000 " + kBackups},
      {.name = "a file", .setUp = "echo not a folder > " + kBackups},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimPi::Reset();
    Ui().shown.clear();
    ASSERT_EQ(SimPi::Sh(c.setUp), 0);
    Answer(kTs, kTsp);

    globalproperties::BackupKorvane();

    std::vector<std::string> shown = Asked();
    shown.push_back(
        "MessageBox: Backup - /root/korvane_backups is not a folder of root's own (a link, a file "
        "or another user's folder stands there): nothing was backed up.");
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(SimPi::ShOutput("find /tmp/elsewhere " + kBackups + " -mindepth 1 2>/dev/null"), "");
    EXPECT_FALSE(SimPi::Exists("/tmp/1.sh"));
  }
}

// The backup's step script makes the folder; when its run fails, the report
// says so and nothing is archived.
TEST_F(BackupTest, AFailingRunOfTheStepScriptIsReported) {
  Answer(kTs, kTsp);
  Ui().whileOpen = [](const std::string& entry) {
    if (entry == kCreating) testing_support::FailStepScriptRemoval(3);
  };

  globalproperties::BackupKorvane();
  Ui().whileOpen = nullptr;

  std::vector<std::string> shown = Asked();
  shown.insert(shown.end(), {kCreating, "MessageBox: Backup - Error code: 3"});
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(Backups(), std::vector<std::string>{});
}

// tar that lists the archive folder into /run/sim/during-tar before it runs,
// and then does what the case asks.
std::string ListingTar(const std::string& then) {
  return "cp /usr/bin/tar /usr/bin/tar.real && printf '%s\\n' '#!/bin/sh' "
         "'ls -A /root/korvane_backups > /run/sim/during-tar' " +
         Q(then) + " > /usr/bin/tar && chmod 755 /usr/bin/tar";
}

struct UnfinishedCase {
  const char* name;
  std::string setUp;
  std::vector<std::string> after;  // shown after "Creating Backup.."
  std::vector<std::string> left;   // in the archive folder afterwards
};

// tar writes under an unfinished name; only a whole archive gets its final
// name, and what a killed backup left is removed by the next one. The folder
// and the archives are root's alone, whatever the scripts' umask.
TEST_F(BackupTest, OnlyAWholeArchiveBearsItsFinalName) {
  const std::string leftovers = "mkdir -m 755 " + kBackups + " && touch " + kBackups +
                                "/tsbackup_1212021_1000.bak.unfinished " + kBackups +
                                "/tspbackup_1212021_1000.bak.unfinished && ";
  const std::vector<UnfinishedCase> cases = {
      {.name = "tar ends well",
       .setUp = ListingTar("exec /usr/bin/tar.real \"$@\""),
       .after = {kComplete},
       .left = {kTsArchive}},
      {.name = "an earlier backup was killed",
       .setUp = leftovers + ListingTar("exec /usr/bin/tar.real \"$@\""),
       .after = {kComplete},
       .left = {kTsArchive}},
      {.name = "tar is killed",
       .setUp = ListingTar("/usr/bin/tar.real \"$@\"; kill -9 $$"),
       .after = {"MessageBox: Backup - Error code: 137"},
       .left = {}},
  };
  for (const UnfinishedCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimPi::Reset();
    Ui().shown.clear();
    ASSERT_EQ(SimPi::Sh(c.setUp), 0);
    Answer(kTs, std::nullopt);

    globalproperties::BackupKorvane();

    std::vector<std::string> shown = Asked();
    shown.insert(shown.end(), {kSkipTsp, kCreating});
    shown.insert(shown.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(SimPi::ReadFile("/run/sim/during-tar"), kTsArchive + ".unfinished\n");
    EXPECT_EQ(Backups(), c.left);
    for (const std::string& archive : c.left) {
      EXPECT_EQ(SimPi::ShOutput("stat -c '%U %a' " + kBackups + "/" + archive), "root 600\n");
    }
    EXPECT_EQ(SimPi::ShOutput("stat -c '%a' " + kBackups), "700\n");
  }
}

}  // namespace
