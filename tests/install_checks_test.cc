// The checks of the GPS-time install, the power-switch install and the update
// check: a failed package install, a failed download, an empty file or a
// script that is not one (a server's error page) is reported and nothing of
// it is moved into place or run; a pending choice waits; and what a
// successful install leaves has the modes the system expects.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/globalproperties.h"
#include "core/pending_choice.h"
#include "dialogs/window_korvaneupdates.h"
#include "framework/date_time.h"
#include "framework/dialogs.h"
#include "tests/support/action_test.h"

namespace {

using testing_support::FetchCommand;
using testing_support::kDownloadClock;
using testing_support::SimPi;
using Lines = std::vector<std::string>;

enum class Action { GpsTime, PowerSwitch, Update };

// The messages each action shows before its first step runs.
Lines Before(Action action) {
  const std::string confirmation = testing_support::TimeConfirmation(kDownloadClock);
  switch (action) {
    case Action::GpsTime:
      return {
          "MsgBox: Before Enabling GPS Time verify that your time is correct also.  If it is "
          "not, please reboot once you are connected to the internet.",
          confirmation, "MsgBox: Enabling GPS Time"};
    case Action::PowerSwitch:
      return {
          "MsgBox: Before Enabling Mausberry, make sure you're **connected to the "
          "internet**.  Verify that your time is correct also.  If it is not, please reboot "
          "once you are connected to the internet.",
          confirmation, "MsgBox: Enabling Mausberry"};
    case Action::Update:
      return {
          "MsgBox: Before checking for updates, verify that your time is correct also.  If it "
          "is not, please reboot once you are connected to the internet.",
          confirmation, "MsgBox: Checking for updates.."};
  }
  return {};
}

// What stands at the path: its content and mode, or nothing.
std::string Snapshot(const std::string& path) {
  return SimPi::ShOutput("cat " + path + " 2>/dev/null; stat -c %a " + path + " 2>&1");
}

std::string Mode(const std::string& path) {
  return SimPi::ShOutput("stat -c %a " + path);
}

// The mode a new file gets from the scripts' umask, as octal text.
std::string ScriptDefault(mode_t full) {
  globalproperties::NewCommandRunner()->Execute("umask > /run/sim/script-umask");
  const mode_t mask =
      static_cast<mode_t>(std::stoi(SimPi::ReadFile("/run/sim/script-umask"), nullptr, 8));
  char text[8];
  std::snprintf(text, sizeof text, "%o\n", full & ~mask);
  return text;
}

class InstallChecksTest : public testing_support::ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    FixClock(kDownloadClock);
  }
};

TEST_F(InstallChecksTest, BadDownloadsAndFailedInstallsAreReportedAndNothingIsPlaced) {
  const std::string file = ScriptDefault(0666), executable = ScriptDefault(0777);
  // What each action places: a failure leaves all of it as it was.
  const std::map<Action, Lines> placed = {
      {Action::GpsTime, {"/etc/rc.local", "/etc/chrony/chrony.conf", "/etc/default/gpsd"}},
      {Action::PowerSwitch, {"/etc/rc.local", "/etc/switch.sh"}},
      {Action::Update, {}}};
  const std::map<Action, std::string> title = {{Action::GpsTime, "GPS time"},
                                               {Action::PowerSwitch, "power switch"},
                                               {Action::Update, "update"}};
  struct Case {
    std::string name;
    Action action;
    std::string fault = {};                         // sim/ctl arguments
    Lines after;                                    // shown after the action's first messages
    Lines notRun = {};                              // commands that must not have run
    std::map<std::string, std::string> modes = {};  // of what a success placed
  };
  std::vector<Case> cases = {
      {.name = "GPS time: chrony does not install",
       .action = Action::GpsTime,
       .fault = "fail \"apt-get install --assume-yes chrony\" 100",
       .after = {"MessageBox: Error code: 100"},
       .notRun = {"apt-get install --assume-yes gpsd-clients gpsd", FetchCommand("chrony.conf")}},
      {.name = "GPS time: gpsd does not install",
       .action = Action::GpsTime,
       .fault = "fail \"apt-get install --assume-yes gpsd-clients\" 100",
       .after = {"MessageBox: Error code: 100"},
       .notRun = {FetchCommand("chrony.conf"), "killall -9 gpsd"}},
      {.name = "GPS time: all well",
       .action = Action::GpsTime,
       .after = {"MsgBox: GPS Time Enabled."},
       .modes = {{"/etc/rc.local", "755\n"},
                 {"/etc/chrony/chrony.conf", file},
                 {"/etc/default/gpsd", file}}},
      {.name = "power switch: all well",
       .action = Action::PowerSwitch,
       .after = {"MsgBox: Mausberry Enabled.  Please disable networking and reboot."},
       .modes = {{"/etc/rc.local", "755\n"}, {"/etc/switch.sh", executable}}},
  };
  // Each download, going wrong in each way that its checks catch: how, and
  // the error code reported.
  struct Bad {
    const char* fault;
    const char* how;
    int code;
  };
  const Bad fails{"download-fail", "download fails", 8}, empty{"download-empty", "is empty", 90},
      webPage{"download-html", "is a web page", 91};
  struct Download {
    Action action;
    const char* file;
    std::vector<Bad> ways;
    Lines notRun = {};
  };
  const Download downloads[] = {
      {.action = Action::GpsTime,
       .file = "chrony.conf",
       .ways = {fails, empty},
       .notRun = {FetchCommand("gpsd"), "killall -9 gpsd", "service gpsd start",
                  "systemctl start chronyd"}},
      // Both files come before either is placed: a bad second one leaves the
      // first one's old file too.
      {.action = Action::GpsTime,
       .file = "gpsd",
       .ways = {fails, empty},
       .notRun = {"killall -9 gpsd", "service gpsd start", "systemctl start chronyd"}},
      {.action = Action::PowerSwitch,
       .file = "rc.local",
       .ways = {fails, empty, webPage},
       .notRun = {FetchCommand("switch.sh")}},
      {.action = Action::PowerSwitch, .file = "switch.sh", .ways = {fails, empty, webPage}},
      {.action = Action::Update,
       .file = "update_korvane_new.sh",
       .ways = {fails, empty, webPage},
       .notRun = {"update_korvane_new.sh", "ip link set eth0 down"}},
  };
  for (const Download& d : downloads) {
    for (const Bad& bad : d.ways) {
      cases.push_back({.name = title.at(d.action) + ": " + d.file + " " + bad.how,
                       .action = d.action,
                       .fault = std::string(bad.fault) + " " + d.file,
                       .after = {"MessageBox: Error code: " + std::to_string(bad.code)},
                       .notRun = d.notRun});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPi(c.action == Action::GpsTime ? "nothing-installed" : "default");
    SimPi::Internet(true);
    if (c.action == Action::GpsTime) {
      // Left by an earlier install of the packages, which keep them, and an
      // rc.local the install would make executable.
      ASSERT_EQ(SimPi::Sh("mkdir -p /etc/chrony && echo '# the packaged chrony.conf' > "
                          "/etc/chrony/chrony.conf && echo 'DEVICES=\"\"' > /etc/default/gpsd && "
                          "chmod 644 /etc/chrony/chrony.conf /etc/default/gpsd /etc/rc.local"),
                0);
    }
    globalproperties::WriteStagedScript(globalproperties::DelayEditLine(5));
    const std::string staged = SimPi::ReadFile("/tmp/2.sh");
    if (!c.fault.empty()) SimPi::Ctl(c.fault);
    globalproperties::check_status();
    Forget();
    std::map<std::string, std::string> before;
    if (c.modes.empty()) {
      for (const std::string& path : placed.at(c.action)) before[path] = Snapshot(path);
    }
    Ui().dialogAnswers = {fw::DialogAnswer::Action};

    switch (c.action) {
      case Action::GpsTime:
        Click(&windowKorvaneUpdater::btnenablegpstime);
        break;
      case Action::PowerSwitch:
        Click(&windowKorvaneUpdater::btnenablemausberry);
        break;
      case Action::Update:
        Click([] {
          auto updates = window_korvaneupdates::Instance();
          updates->btncheckforupdates_Action(*updates->btncheckforupdates());
        });
        break;
    }

    Lines shown = Before(c.action);
    shown.insert(shown.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(Shown(), shown);
    for (const auto& [path, snapshot] : before) EXPECT_EQ(Snapshot(path), snapshot) << path;
    const Lines log = StubCommands();
    for (const std::string& command : c.notRun) {
      EXPECT_EQ(std::count(log.begin(), log.end(), command), 0) << command;
    }
    for (const auto& [path, mode] : c.modes) EXPECT_EQ(Mode(path), mode) << path;
    if (c.action == Action::Update) {
      // Only the gate pinged: the update check never refreshes the status.
      EXPECT_EQ(testing_support::Pings(log), 1);
      EXPECT_EQ(SimPi::ReadFile("/run/sim/links/eth0"), "up\n");
    } else {
      EXPECT_TRUE(EndsWithOneRefresh(log, 1));
      // A failure leaves the pending choice for the next install.
      EXPECT_EQ(SimPi::ReadFile("/tmp/2.sh"), c.modes.empty() ? staged : "");
    }
  }
}

}  // namespace
