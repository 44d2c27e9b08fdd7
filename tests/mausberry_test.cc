// The Mausberry panel's Enable and Disable, run against the simulated Pi: the
// messages in order, the downloads, the pending choice in "/tmp/2.sh", the
// switch script left in /etc and the lamp after the refresh.
#include <deque>
#include <string>
#include <vector>

#include "core/globalproperties.h"
#include "dialogs/window_select_mousedelay.h"
#include "framework/date_time.h"
#include "framework/dialogs.h"
#include "tests/support/action_test.h"
#include "tests/support/expected.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

using namespace testing_support;
using W = windowKorvaneUpdater;

const char* const kReEnableScript =
    "#!/bin/bash\n"
    "mv /etc/switch.sh.disabled /etc/switch.sh\n";
// The install's lines in their order, after both downloads (which run as
// commands of their own): each placement ends a step script of its own.
const Lines kInstallScripts = {
    "#!/bin/bash\n"
    "chmod 755 rc.local\n"
    "mv rc.local /etc\n",
    "#!/bin/bash\n"
    "chmod +x switch.sh\n"
    "mv switch.sh /etc\n",
};

enum class Switch { Live, Parked, Absent };

// What /etc holds of the switch script.
enum class InEtc { Fixture, Downloaded, Parked, Nothing };

InEtc SwitchScript() {
  if (SimPi::Exists("/etc/switch.sh")) {
    return SimPi::ReadFile("/etc/switch.sh").find("from the Korvane update location") !=
                   std::string::npos
               ? InEtc::Downloaded
               : InEtc::Fixture;
  }
  return SimPi::Exists("/etc/switch.sh.disabled") ? InEtc::Parked : InEtc::Nothing;
}

// Every line of the switch script that holds "delay=": its one assignment.
std::string DelayLine() {
  return SimPi::ShOutput("grep -h 'delay=' /etc/switch.sh /etc/switch.sh.disabled 2>/dev/null");
}

class MausberryTest : public testing_support::ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    FixClock(kDownloadClock);
  }

  // The main window after its first refresh, with the switch script in the
  // given state, optionally a delay of 5 staged by the Select Shutdown Delay
  // window, and the log and the dialogs cleared.
  W& FreshMain(Switch state, bool internet, bool stageDelay) {
    KorvaneTest::FreshMain("default", [&] {
      testing_support::KeepStepScripts();
      SimPi::Internet(internet);
      if (state == Switch::Parked) {
        EXPECT_EQ(SimPi::Sh("mv /etc/switch.sh /etc/switch.sh.disabled"), 0);
      } else if (state == Switch::Absent) {
        EXPECT_EQ(SimPi::Sh("rm /etc/switch.sh"), 0);
      }
    });
    if (stageDelay) {
      auto select = window_select_mousedelay::Instance();
      select->devicelist()->SetListIndex(5);
      EXPECT_TRUE(select->btnselect()->Push());
      EXPECT_TRUE(SimPi::Exists("/tmp/2.sh"));
    }
    Main()->Timer1()->SetProperties({fw::Timer::Off, 10000});
    testing_support::ForgetStepScripts();
    return OpenMain();
  }
};

const std::string kNotice =
    "MsgBox: Before Enabling Mausberry, make sure you're **connected to the internet**.  Verify "
    "that your time is correct also.  If it is not, please reboot once you are connected to the "
    "internet.";
const std::string kProgress = "MsgBox: Enabling Mausberry";
const std::string kInstalled = "MsgBox: Mausberry Enabled.  Please disable networking and reboot.";
const Lines kDownloads = {FetchCommand("rc.local"), FetchCommand("switch.sh")};

TEST_F(MausberryTest, EnableRestoresOrInstallsAndRunsThePendingChoiceOnInstall) {
  const std::string confirmation = testing_support::TimeConfirmation(kDownloadClock);
  constexpr auto Action = fw::DialogAnswer::Action, Cancel = fw::DialogAnswer::Cancel,
                 Closed = fw::DialogAnswer::None;
  // Unless a row says otherwise: online with a delay of 5 staged, the install
  // is confirmed, downloads the switch script and runs the staged edit on it.
  struct Case {
    const char* name;
    Switch state;
    bool internet = true, staged = true;
    std::deque<fw::DialogAnswer> answers = {Action};
    Lines shown;
    Lines downloads = kDownloads;
    int pings = 2;  // the refresh pings once; the install path's gate once more
    InEtc left = InEtc::Downloaded;
    std::string delay = "delay=5\n";  // the delay line of the switch script afterwards
    bool pendingLeft = false;
    fw::Color lamp = kGreen;
    Lines steps = kInstallScripts;
    const char* failingRun = nullptr;  // the run of the step script with this line reports 3
    std::string fault = {};            // sim/ctl arguments
  };
  const Lines installed = {kNotice, confirmation, kProgress, kInstalled};
  // A parked script comes back without the internet; the choice waits.
  const Case parked = {.name = "parked",
                       .state = Switch::Parked,
                       .internet = false,
                       .answers = {},
                       .shown = {"MsgBox: Mausberry Enabled. Please reboot."},
                       .downloads = {},
                       .pings = 1,
                       .left = InEtc::Fixture,
                       .delay = "delay=0\n",
                       .pendingLeft = true,
                       .steps = {kReEnableScript}};
  // The script is back, but the run reports a failure.
  Case parkedRunFails = parked;
  parkedRunFails.name = "parked, its run fails";
  parkedRunFails.shown = {"MessageBox: Error code: 3"};
  parkedRunFails.failingRun = "mv /etc/switch.sh.disabled /etc/switch.sh";
  std::vector<Case> cases = {
      parked,
      parkedRunFails,
      // The staged delay edits the freshly installed switch script.
      {.name = "live, confirmed", .state = Switch::Live, .shown = installed},
      {.name = "absent, confirmed", .state = Switch::Absent, .shown = installed},
      // Both files are in place; the pending choice's removal decides.
      {.name = "live, confirmed, the pending choice's removal fails",
       .state = Switch::Live,
       .shown = {kNotice, confirmation, kProgress, "MessageBox: Error code: 4"},
       .fault = "fail \"rm /tmp/2.sh\" 4"},
      // Nothing pending used to end in the error report of "chmod +x /tmp/2.sh".
      {.name = "absent, confirmed, nothing pending",
       .state = Switch::Absent,
       .staged = false,
       .shown = installed,
       .delay = "delay=0\n"},
  };
  // Nothing is downloaded or placed, and the choice waits.
  const std::vector<Case> refused = {
      {.name = "absent, cancelled",
       .state = Switch::Absent,
       .answers = {Cancel},
       .shown = {kNotice, confirmation}},
      {.name = "absent, dialog closed",
       .state = Switch::Absent,
       .answers = {Closed},
       .shown = {kNotice, confirmation}},
      {.name = "absent, no internet",
       .state = Switch::Absent,
       .internet = false,
       .answers = {},
       .shown = {kOffline}},
  };
  for (Case c : refused) {
    c.downloads = c.steps = {};
    c.left = InEtc::Nothing;
    c.delay = "";
    c.pendingLeft = true;
    c.lamp = kRed;
    cases.push_back(c);
  }
  cases.insert(cases.end(),
               {
                   // The start-up script's placement reports a failure: the
                   // switch script's placement, after it, does not run.
                   {.name = "absent, confirmed, nothing pending, its run fails",
                    .state = Switch::Absent,
                    .staged = false,
                    .shown = {kNotice, confirmation, kProgress, "MessageBox: Error code: 3"},
                    .left = InEtc::Nothing,
                    .delay = "",
                    .lamp = kRed,
                    .steps = {kInstallScripts[0]},
                    .failingRun = "mv rc.local /etc"},
                   {.name = "live, no internet",
                    .state = Switch::Live,
                    .internet = false,
                    .answers = {},
                    .shown = {kOffline},
                    .downloads = {},
                    .left = InEtc::Fixture,
                    .delay = "delay=0\n",
                    .pendingLeft = true,
                    .steps = {}},
               });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W& window = FreshMain(c.state, c.internet, c.staged);
    if (!c.fault.empty()) SimPi::Ctl(c.fault);
    if (c.failingRun) FailRunOfStep(c.failingRun, 3);
    Ui().dialogAnswers = c.answers;

    ASSERT_TRUE(window.btnenablemausberry()->Push());

    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(CommandsMatching(SimPi::Commands(), {"wget"}), c.downloads);
    EXPECT_EQ(ActionStepScripts(), c.steps);
    EXPECT_EQ(Pings(SimPi::Commands()), c.pings);
    // Every path ends with one refresh, after everything the action ran.
    EXPECT_TRUE(EndsWithOneRefresh(StubCommands(), c.pings - 1));
    EXPECT_EQ(SwitchScript(), c.left);
    EXPECT_EQ(DelayLine(), c.delay);
    EXPECT_EQ(SimPi::Exists("/tmp/2.sh"), c.pendingLeft);
    EXPECT_EQ(window.mausberryenabled()->FillColor(), c.lamp);
  }
}

TEST_F(MausberryTest, DisableParksTheSwitchScript) {
  struct Case {
    const char* name;
    Switch state;
    InEtc left;
    bool runFails = false;
    std::string outcome = "MsgBox: Mausberry Disabled.";
  };
  const std::vector<Case> cases = {
      {.name = "live", .state = Switch::Live, .left = InEtc::Parked},
      // The rename fails unseen; the removal of the step script decides.
      {.name = "absent", .state = Switch::Absent, .left = InEtc::Nothing},
      {.name = "parked", .state = Switch::Parked, .left = InEtc::Parked},
      {.name = "live, its run fails",
       .state = Switch::Live,
       .left = InEtc::Parked,
       .runFails = true,
       .outcome = "MessageBox: Error code: 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W& window = FreshMain(c.state, true, true);
    if (c.runFails) FailRunOfStep("mv /etc/switch.sh /etc/switch.sh.disabled", 3);

    ASSERT_TRUE(window.btndisablemausberry()->Push());

    EXPECT_EQ(Shown(), Lines({"MsgBox: Disabling Mausberry", c.outcome}));
    EXPECT_EQ(ActionStepScripts(), Lines{"mv /etc/switch.sh /etc/switch.sh.disabled\n"});
    EXPECT_TRUE(EndsWithOneRefresh(StubCommands()));
    EXPECT_EQ(SwitchScript(), c.left);
    EXPECT_TRUE(SimPi::Exists("/tmp/2.sh"));
    EXPECT_EQ(window.mausberryenabled()->FillColor(), kRed);
  }
}

}  // namespace
