// The "GPS Time" panel's Enable and Disable, run against the simulated Pi:
// the messages in order, the system commands, the pending choice in
// "/tmp/2.sh", and the lamp after the refresh.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/globalproperties.h"
#include "dialogs/window_select_usb_gps.h"
#include "framework/date_time.h"
#include "framework/dialogs.h"
#include "tests/support/action_test.h"
#include "tests/support/expected.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

using namespace testing_support;
using W = windowKorvaneUpdater;

const std::string kStagedDevice = "DEVICES=\"/dev/ttyUSB0\"";

const char* const kReEnableScript =
    "#!/bin/bash\n"
    "mv /lib/systemd/system/gpsd.socket.disabled /lib/systemd/system/gpsd.socket\n"
    "systemctl enable chrony\n"
    "systemctl enable gpsd\n"
    "systemctl start chrony\n"
    "systemctl start gpsd\n"
    "systemctl daemon-reload\n";
// The install's lines in their order, in the step scripts after the
// downloads and between the package installs (which run as commands of their
// own): each placement ends a step script, and the last one starts the
// daemons.
const Lines kInstallScripts = {
    "#!/bin/bash\n"
    "apt-get update\n",
    "#!/bin/bash\n"
    "touch /etc/rc.local\n"
    "chmod 755 /etc/rc.local\n"
    "mv chrony.conf /etc/chrony/.\n",
    "#!/bin/bash\n"
    "killall -9 gpsd \n"
    "mv gpsd /etc/default/\n",
    "#!/bin/bash\n"
    "service gpsd start\n"
    "systemctl start chronyd\n",
};
const char* const kDisableScript =
    "systemctl stop gpsd\n"
    "mv /lib/systemd/system/gpsd.socket /lib/systemd/system/gpsd.socket.disabled\n"
    "systemctl stop chrony\n"
    "systemctl disable gpsd\n"
    "systemctl disable chrony\n"
    "systemctl daemon-reload\n";

// The system commands an action ran, less the refresh's and the probes'.
std::vector<std::string> ActionCommands() {
  std::vector<std::string> commands;
  for (const std::string& command : SimPi::Commands()) {
    if (!testing_support::CommandsMatching({command}, {"systemctl status", "ping", "rm "}).empty())
      continue;
    commands.push_back(command);
  }
  return commands;
}

class GpsTimeTest : public testing_support::ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    FixClock(kDownloadClock);
  }

  // The main window after its first refresh in the scenario, optionally with
  // a GPS device staged by the Select GPS window, and the log, the step
  // scripts and the dialogs cleared.
  W& FreshMain(const std::string& scenario, bool internet, bool stageDevice,
               const std::function<void()>& setup = {}) {
    KorvaneTest::FreshMain(scenario, [&] {
      testing_support::KeepStepScripts();
      SimPi::Internet(internet);
      if (setup) setup();
    });
    Main()->Timer1()->SetProperties({fw::Timer::Off, 10000});
    if (stageDevice) {
      auto select = window_select_usb_gps::Instance();
      select->devicelist()->SetText("/dev/ttyUSB0 - Garmin_GPS_18x");
      EXPECT_TRUE(select->btnselect()->Push());
      EXPECT_TRUE(SimPi::Exists("/tmp/2.sh"));
    }
    testing_support::ForgetStepScripts();
    return OpenMain();
  }
};

const std::string kNotice =
    "MsgBox: Before Enabling GPS Time verify that your time is correct also.  If it is not, "
    "please reboot once you are connected to the internet.";
const std::string kProgress = "MsgBox: Enabling GPS Time";
const std::string kEnabled = "MsgBox: GPS Time Enabled.";
const Lines kReEnableCommands = {"systemctl enable chrony", "systemctl enable gpsd",
                                 "systemctl start chrony", "systemctl start gpsd",
                                 "systemctl daemon-reload"};
const Lines kInstallCommands = {FetchCommand("chrony.conf"),
                                FetchCommand("gpsd"),
                                "apt-get update",
                                "apt-get install --assume-yes chrony",
                                "apt-get install --assume-yes gpsd-clients gpsd",
                                "killall -9 gpsd",
                                "service gpsd start",
                                "systemctl start chronyd"};

TEST_F(GpsTimeTest, EnableTakesItsPathAndRunsThePendingChoice) {
  const std::string confirmation = testing_support::TimeConfirmation(kDownloadClock);
  const Lines asked = {kNotice, confirmation};
  const Lines installed = {kNotice, confirmation, kProgress, kEnabled};
  // Unless a row says otherwise: gpsd installed and stopped, online, a device
  // staged, and the re-enable runs, takes the staged device and lights the lamp.
  struct Case {
    const char* name;
    const char* scenario = "default";
    bool internet = true, staged = true;
    std::deque<fw::DialogAnswer> answers = {};
    const char* failingRun = nullptr;  // the run of the step script with this line reports 3
    std::string fault = {};            // sim/ctl arguments
    Lines shown = {kEnabled};
    Lines commands = kReEnableCommands;
    Lines steps = {kReEnableScript};
    int pings = 1;             // the refresh pings once; the install path's gate once more
    bool deviceSet = true;     // the staged edit ran on /etc/default/gpsd
    bool pendingLeft = false;  // "/tmp/2.sh" is still there
    fw::Color lamp = kGreen;
  };
  const char* const bare = "nothing-installed";
  constexpr auto Action = fw::DialogAnswer::Action;
  std::vector<Case> cases = {
      {.name = "re-enable with a choice pending"},
      // Nothing pending used to end in the error report of "rm /tmp/2.sh".
      {.name = "re-enable with nothing pending", .staged = false, .deviceSet = false},
      {.name = "re-enable needs no internet", .internet = false},
      {.name = "re-enable with nothing pending, its run fails",
       .staged = false,
       .failingRun = "systemctl enable gpsd",
       .shown = {"MessageBox: Error code: 3"},
       .deviceSet = false},
      {.name = "install, confirmed",
       .scenario = bare,
       .answers = {Action},
       .shown = installed,
       .commands = kInstallCommands,
       .steps = kInstallScripts,
       .pings = 2},
      {.name = "install with nothing pending",
       .scenario = bare,
       .staged = false,
       .answers = {Action},
       .shown = installed,
       .commands = kInstallCommands,
       .steps = kInstallScripts,
       .pings = 2,
       .deviceSet = false},
      // The last step's status is the pending choice's removal.
      {.name = "install, the pending choice's removal fails",
       .scenario = bare,
       .answers = {Action},
       .fault = "fail \"rm /tmp/2.sh\" 4",
       .shown = {kNotice, confirmation, kProgress, "MessageBox: Error code: 4"},
       .commands = kInstallCommands,
       .steps = kInstallScripts,
       .pings = 2},
      // A failing step ends the install: nothing after it runs.
      {.name = "install, its first step's run fails",
       .scenario = bare,
       .answers = {Action},
       .failingRun = "apt-get update",
       .shown = {kNotice, confirmation, kProgress, "MessageBox: Error code: 3"},
       .commands = {FetchCommand("chrony.conf"), FetchCommand("gpsd"), "apt-get update"},
       .steps = {kInstallScripts[0]},
       .pings = 2,
       .deviceSet = false,
       .pendingLeft = true,
       .lamp = kRed},
  };
  // Nothing is installed and nothing runs.
  const std::vector<Case> refused = {
      {.name = "install, cancelled", .answers = {fw::DialogAnswer::Cancel}, .shown = asked},
      {.name = "install, dialog closed", .answers = {fw::DialogAnswer::None}, .shown = asked},
      {.name = "no internet", .internet = false, .shown = {kOffline}},
  };
  for (Case c : refused) {
    c.scenario = bare;
    c.commands = c.steps = {};
    c.pings = 2;
    c.deviceSet = false;
    c.pendingLeft = true;
    c.lamp = kRed;
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W& window = FreshMain(c.scenario, c.internet, c.staged, [&] {
      if (!c.fault.empty()) SimPi::Ctl(c.fault);
    });
    if (c.failingRun) FailRunOfStep(c.failingRun, 3);
    Ui().dialogAnswers = c.answers;

    ASSERT_TRUE(window.btnenablegpstime()->Push());

    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(ActionCommands(), c.commands);
    EXPECT_EQ(ActionStepScripts(), c.steps);
    EXPECT_EQ(testing_support::Pings(SimPi::Commands()), c.pings);
    // Every path ends with one refresh, after everything the action ran.
    EXPECT_TRUE(EndsWithOneRefresh(StubCommands(), c.pings - 1));
    EXPECT_EQ(SimPi::ReadFile("/etc/default/gpsd").find(kStagedDevice) != std::string::npos,
              c.deviceSet);
    EXPECT_EQ(SimPi::Exists("/tmp/2.sh"), c.pendingLeft);
    EXPECT_EQ(window.gpsenabled()->FillColor(), c.lamp);
    EXPECT_FALSE(SimPi::Exists("/tmp/1.sh"));
  }
}

TEST_F(GpsTimeTest, DisableStopsBothDaemonsAndLeavesThePendingChoice) {
  struct Case {
    const char* name;
    bool parked = false;
    bool runFails = false;
    std::string outcome = "MsgBox: GPS Time Sync Disabled.";
  };
  const std::vector<Case> cases = {
      {.name = "socket unit in place"},
      // The rename inside the script fails unseen; the removal decides.
      {.name = "socket unit already parked", .parked = true},
      {.name = "its run fails", .runFails = true, .outcome = "MessageBox: Error code: 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W& window = FreshMain("default", true, true, [&] {
      SimPi::Service("gpsd", "running");
      SimPi::Service("chrony", "running");
      if (c.parked) {
        EXPECT_EQ(SimPi::Sh("mv /lib/systemd/system/gpsd.socket "
                            "/lib/systemd/system/gpsd.socket.disabled"),
                  0);
      }
    });
    if (c.runFails) FailRunOfStep("systemctl stop gpsd", 3);
    ASSERT_TRUE(window.btndisablegpstime()->Enabled());
    const std::string staged = SimPi::ReadFile("/tmp/2.sh");

    ASSERT_TRUE(window.btndisablegpstime()->Push());

    EXPECT_EQ(Shown(), Lines({"MsgBox: Disabling Time Sync", c.outcome}));
    EXPECT_EQ(ActionCommands(),
              Lines({"systemctl stop gpsd", "systemctl stop chrony", "systemctl disable gpsd",
                     "systemctl disable chrony", "systemctl daemon-reload"}));
    EXPECT_EQ(ActionStepScripts(), Lines{kDisableScript});
    EXPECT_TRUE(EndsWithOneRefresh(StubCommands()));
    EXPECT_TRUE(SimPi::Exists("/lib/systemd/system/gpsd.socket.disabled"));
    EXPECT_FALSE(SimPi::Exists("/lib/systemd/system/gpsd.socket"));
    EXPECT_EQ(SimPi::ReadFile("/tmp/2.sh"), staged);
    EXPECT_EQ(window.gpsenabled()->FillColor(), kRed);
    EXPECT_TRUE(window.btnenablegpstime()->Enabled());
    EXPECT_FALSE(window.btndisablegpstime()->Enabled());
  }
}

}  // namespace

// A file named like a download that lies in the program's working directory
// (left by an earlier run, or put there) is never what gets installed: wget
// would save the new one beside it as NAME.1 and the script's "mv" would take
// the old one.
TEST_F(GpsTimeTest, InstallPlacesTheDownloadNotAStaleFileOfTheSameName) {
  W& window = FreshMain("nothing-installed", true, false);
  Ui().dialogAnswers = {fw::DialogAnswer::Action};
  SimPi::WriteFile("gpsd", "STALE gpsd defaults\n");
  SimPi::WriteFile("chrony.conf", "STALE chrony configuration\n");

  ASSERT_TRUE(window.btnenablegpstime()->Push());

  EXPECT_EQ(SimPi::ReadFile("/etc/default/gpsd"),
            SimPi::ReadFile("/run/sim/www/korvaneupdates/gpsd"));
  EXPECT_EQ(SimPi::ReadFile("/etc/chrony/chrony.conf"),
            SimPi::ReadFile("/run/sim/www/korvaneupdates/chrony.conf"));
  EXPECT_EQ(Shown().back(), "MsgBox: GPS Time Enabled.");
  SimPi::Sh("rm -f gpsd chrony.conf gpsd.1 chrony.conf.1");
}
