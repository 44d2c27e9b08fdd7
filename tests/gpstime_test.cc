// The "GPS Time" panel's Enable and Disable, run against the simulated Pi:
// the messages in order, the system commands, the pending choice in
// "/tmp/2.sh", and the lamp after the refresh.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/globalproperties.h"
#include "dialogs/window_select_usb_gps.h"
#include "framework/DateTime.h"
#include "framework/Dialogs.h"
#include "tests/support/Expected.h"
#include "tests/support/KorvaneTest.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

using testing_support::CommandsMatching;
using testing_support::FetchCommand;
using testing_support::kGreen;
using testing_support::kOffline;
using testing_support::kRed;
using testing_support::Pings;
using testing_support::SimPi;
using W = windowKorvaneUpdater;

const std::string kStagedDevice = "DEVICES=\"/dev/ttyUSB0\"";
const fw::DateTime kClock{2024, 3, 9, 14, 5, 0};

// The system commands an action ran, less the refresh's and the probes'.
std::vector<std::string> ActionCommands() {
  std::vector<std::string> commands;
  for (const std::string& command : SimPi::Commands()) {
    if (!CommandsMatching({command}, {"systemctl status", "ping"}).empty()) continue;
    commands.push_back(command);
  }
  return commands;
}

class GpsTimeTest : public testing_support::KorvaneTest {
 protected:
  void SetUp() override {
    KorvaneTest::SetUp();
    FixClock(kClock);
  }

  // The main window after its first refresh in the scenario, optionally with
  // a GPS device staged by the Select GPS window, and the log and the dialogs
  // cleared.
  W& FreshMain(const std::string& scenario, bool internet, bool stageDevice,
               const std::function<void()>& setup = {}) {
    KorvaneTest::FreshMain(scenario, [&] {
      SimPi::Internet(internet);
      if (setup) setup();
    });
    if (stageDevice) {
      auto select = window_select_usb_gps::Instance();
      select->devicelist()->SetText("/dev/ttyUSB0 - Garmin_GPS_18x");
      EXPECT_TRUE(select->btnselect()->Push());
      EXPECT_TRUE(SimPi::Exists("/tmp/2.sh"));
    }
    return OpenMain();
  }
};

TEST_F(GpsTimeTest, EnableTakesItsPathAndRunsThePendingChoice) {
  const std::string notice =
      "MsgBox: Before Enabling GPS Time verify that your time is correct also.  If it is not, "
      "please reboot once you are connected to the internet.";
  const std::string confirmation = testing_support::TimeConfirmation(kClock);
  const std::vector<std::string> reEnable = {"systemctl enable chrony", "systemctl enable gpsd",
                                             "systemctl start chrony", "systemctl start gpsd",
                                             "systemctl daemon-reload"};
  const std::vector<std::string> install = {"apt-get update",
                                            "apt-get install --assume-yes chrony",
                                            "apt-get install --assume-yes gpsd-clients gpsd",
                                            FetchCommand("chrony.conf"),
                                            FetchCommand("gpsd"),
                                            "killall -9 gpsd",
                                            "service gpsd start",
                                            "systemctl start chronyd"};
  struct Case {
    const char* name;
    const char* scenario;  // default: gpsd installed and stopped
    bool internet, staged;
    std::deque<fw::DialogAnswer> answers;
    std::vector<std::string> shown, commands;
    int pings;         // the refresh pings once; the install path's gate once more
    bool deviceSet;    // the staged edit ran on /etc/default/gpsd
    bool pendingLeft;  // "/tmp/2.sh" is still there
    fw::Color lamp;
  };
  const std::string enabled = "MsgBox: GPS Time Enabled.";
  const std::vector<Case> cases = {
      {"re-enable with a choice pending",
       "default",
       true,
       true,
       {},
       {enabled},
       reEnable,
       1,
       true,
       false,
       kGreen},
      // Nothing pending used to end in the error report of "rm /tmp/2.sh".
      {"re-enable with nothing pending",
       "default",
       true,
       false,
       {},
       {enabled},
       reEnable,
       1,
       false,
       false,
       kGreen},
      {"re-enable needs no internet",
       "default",
       false,
       true,
       {},
       {enabled},
       reEnable,
       1,
       true,
       false,
       kGreen},
      {"install, confirmed",
       "nothing-installed",
       true,
       true,
       {fw::DialogAnswer::Action},
       {notice, confirmation, "MsgBox: Enabling GPS Time", enabled},
       install,
       2,
       true,
       false,
       kGreen},
      {"install with nothing pending",
       "nothing-installed",
       true,
       false,
       {fw::DialogAnswer::Action},
       {notice, confirmation, "MsgBox: Enabling GPS Time", enabled},
       install,
       2,
       false,
       false,
       kGreen},
      {"install, cancelled",
       "nothing-installed",
       true,
       true,
       {fw::DialogAnswer::Cancel},
       {notice, confirmation},
       {},
       2,
       false,
       true,
       kRed},
      {"install, dialog closed",
       "nothing-installed",
       true,
       true,
       {fw::DialogAnswer::None},
       {notice, confirmation},
       {},
       2,
       false,
       true,
       kRed},
      {"no internet", "nothing-installed", false, true, {}, {kOffline}, {}, 2, false, true, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W& window = FreshMain(c.scenario, c.internet, c.staged);
    Ui().dialogAnswers = c.answers;

    ASSERT_TRUE(window.btnenablegpstime()->Push());

    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(ActionCommands(), c.commands);
    EXPECT_EQ(Pings(SimPi::Commands()), c.pings);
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
    bool parked;
  };
  const std::vector<Case> cases = {
      {"socket unit in place", false},
      // The rename inside the script fails unseen; the removal decides.
      {"socket unit already parked", true},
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
    ASSERT_TRUE(window.btndisablegpstime()->Enabled());
    const std::string staged = SimPi::ReadFile("/tmp/2.sh");

    ASSERT_TRUE(window.btndisablegpstime()->Push());

    EXPECT_EQ(Shown(), std::vector<std::string>(
                           {"MsgBox: Disabling Time Sync", "MsgBox: GPS Time Sync Disabled."}));
    EXPECT_EQ(ActionCommands(),
              std::vector<std::string>({"systemctl stop gpsd", "systemctl stop chrony",
                                        "systemctl disable gpsd", "systemctl disable chrony",
                                        "systemctl daemon-reload"}));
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
