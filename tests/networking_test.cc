// Normal networking off and on against the simulated Pi: what the user is
// told, what the Pi's commands were asked, the step scripts, and the status
// refresh that follows (or, for Disablenetworking, does not).
#include <cstdlib>
#include <string>
#include <vector>

#include "core/globalproperties.h"
#include "tests/support/action_test.h"

namespace {

using namespace testing_support;

const char* const kOnScript =
    "#!/bin/bash\n"
    "/root/init.sh\n"
    "systemctl enable smbd\n"
    "systemctl start smbd\n"
    "systemctl start systemd-timesyncd.service\n"
    "systemctl daemon-reload\n"
    "wicd-cli -x --wireless --wired 2>/dev/null\n"
    "pkill -9 wicd\n"
    "systemctl enable wicd\n"
    "service wicd start\n"
    "wicd-cli -x --wireless --wired 2>/dev/null\n"
    "ip link set eth0 up\n"
    "ip link set wlan0 up\n";

const Lines kOnCommands = {
    "systemctl enable smbd",
    "systemctl start smbd",
    "systemctl start systemd-timesyncd.service",
    "systemctl daemon-reload",
    "wicd-cli -x --wireless --wired",
    "pkill -9 wicd",
    "systemctl enable wicd",
    "service wicd start",
    "wicd-cli -x --wireless --wired",
    "ip link set eth0 up",
    "ip link set wlan0 up",
};

const char* const kEnabled =
    "MsgBox: Networking Enabled.  Please connect a cable or connect to a wireless network.";

Lines Without(Lines log, const std::string& command) {
  std::erase(log, command);
  return log;
}

class NetworkingTest : public testing_support::ActionTest {
 protected:
  void Disable() { Click(&windowKorvaneUpdater::btndisablenetwork); }
  void Enable() { Click(&windowKorvaneUpdater::btnenablenetwork); }
};

TEST_F(NetworkingTest, DisableSwitchesNetworkingOffThenRefreshes) {
  ASSERT_EQ(Main()->networkingenabled()->FillColor(), kGreen);
  // The progress message comes before anything runs.
  Lines ranBeforeProgress = {"(not shown)"};
  Ui().whileOpen = [&](const std::string& entry) {
    if (entry == "MsgBox: Disabling Networking") ranBeforeProgress = StubCommands();
  };

  Disable();

  EXPECT_EQ(Ui().shown, (Lines{"MsgBox: Disabling Networking", "MsgBox: Networking Disabled."}));
  EXPECT_EQ(ranBeforeProgress, Lines{});
  const Lines log = StubCommands();
  EXPECT_EQ(BeforeRefresh(log), kNetworkingOffCommands);
  EXPECT_TRUE(EndsWithOneRefresh(log));
  EXPECT_EQ(FirstRemovedStepScript(), std::string("#!/bin/bash\n") + kNetworkingOffScript);
  EXPECT_FALSE(SimPi::Exists("/tmp/1.sh"));
  // The refresh shows networking off and offers only its Enable.
  EXPECT_EQ(Main()->networkingenabled()->FillColor(), kRed);
  EXPECT_TRUE(Main()->btnenablenetwork()->Enabled());
  EXPECT_FALSE(Main()->btndisablenetwork()->Enabled());
}

TEST_F(NetworkingTest, DisablenetworkingSwitchesOffWithoutRefresh) {
  globalproperties::Disablenetworking();

  EXPECT_EQ(Ui().shown, Lines{"MsgBox: Please Reboot"});
  EXPECT_EQ(StubCommands(), kNetworkingOffCommands);
  EXPECT_EQ(RemovedStepScripts(), Lines{kNetworkingOffScript});
  // The lamp changes at the next refresh only.
  EXPECT_EQ(Main()->networkingenabled()->FillColor(), kGreen);
  EXPECT_EQ(SimPi::ReadFile("/run/sim/links/eth0"), "down\n");
}

TEST_F(NetworkingTest, EnableBringsNetworkingBackAndKeepsItsScript) {
  struct Case {
    const char* name;
    bool initScript;  // the site's /root/init.sh is there
  };
  for (const Case& c : {Case{.name = "with the site script", .initScript = true},
                        Case{.name = "without it", .initScript = false}}) {
    SCOPED_TRACE(c.name);
    // Networking off, as a Disable leaves it.
    ResetPi();
    for (const char* state : {"link eth0 down", "link wlan0 down", "service wicd stopped disabled",
                              "service smbd stopped disabled"}) {
      SimPi::Ctl(state);
    }
    if (!c.initScript) {
      ASSERT_EQ(SimPi::Sh("rm /root/init.sh"), 0);
    }
    globalproperties::check_status();
    ASSERT_EQ(Main()->networkingenabled()->FillColor(), kRed);
    Forget();
    // The client, once started, notes where its output goes and keeps
    // running until the test lets it end (or gives up after 5 s).
    SimPi::Ctl(
        "before wicd-client 'o=$(readlink /proc/$$/fd/1); echo \"$o\" > /run/sim/client-output; "
        "i=0; while [ ! -e /run/sim/client-may-end ]; do i=$((i + 1)); "
        "[ $i -gt 100 ] && { touch /run/sim/client-gave-up; break; }; sleep 0.05; done'");
    // The step script as the enable leaves it, before the refresh runs its own,
    // and whether the client had to give up before the user was told.
    std::string kept;
    bool clientGaveUp = true;
    Lines ranBeforeProgress = {"(not shown)"};
    Ui().whileOpen = [&](const std::string& entry) {
      if (entry == "MsgBox: Enabling Networking") ranBeforeProgress = StubCommands();
      if (entry != kEnabled) return;
      kept = SimPi::ReadFile("/tmp/1.sh");
      clientGaveUp = SimPi::Exists("/run/sim/client-gave-up");
      SimPi::WriteFile("/run/sim/client-may-end", "");
    };

    Enable();

    EXPECT_EQ(Ui().shown, (Lines{"MsgBox: Enabling Networking", kEnabled}));
    EXPECT_EQ(kept, kOnScript);
    EXPECT_EQ(ranBeforeProgress, Lines{});
    // The client starts in the background: its record may come at any time.
    EXPECT_TRUE(PumpUntil([] {
      const Lines log = SimPi::Commands();
      return std::count(log.begin(), log.end(), "wicd-client") == 1;
    }));
    // Not waited for, its output thrown away.
    EXPECT_FALSE(clientGaveUp);
    EXPECT_TRUE(PumpUntil([] { return SimPi::Exists("/run/sim/client-output"); }));
    EXPECT_EQ(SimPi::ReadFile("/run/sim/client-output"), "/dev/null\n");
    const Lines log = Without(StubCommands(), "wicd-client");
    Lines expected = kOnCommands;
    if (c.initScript) expected.insert(expected.begin(), "init.sh");
    EXPECT_EQ(BeforeRefresh(log), expected);
    EXPECT_TRUE(EndsWithOneRefresh(log));
    EXPECT_EQ(Main()->networkingenabled()->FillColor(), kGreen);
  }
}

// A command that fails inside a script is not reported; a failing removal of
// the step script is, and the action carries on as after success.
TEST_F(NetworkingTest, FailingRemovalIsReported) {
  struct Case {
    const char* name;
    std::function<void()> act;
    Lines shown;
    bool refreshes;
  };
  const Case cases[] = {
      {.name = "Disable",
       .act = [this] { Disable(); },
       .shown = {"MsgBox: Disabling Networking", "MessageBox: Error code: 3"},
       .refreshes = true},
      {.name = "Disablenetworking",
       .act = [] { globalproperties::Disablenetworking(); },
       .shown = {"MessageBox: Error code: 3"},
       .refreshes = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Forget();
    SimPi::Ctl("fail systemctl 1");
    testing_support::FailRunOfStep("ip link set wlan0 down", 3);

    c.act();

    EXPECT_EQ(Ui().shown, c.shown);
    const Lines log = StubCommands();
    EXPECT_EQ(BeforeRefresh(log), kNetworkingOffCommands);
    EXPECT_EQ(Refreshes(log), c.refreshes ? 1 : 0);
    SimPi::Ctl("fail systemctl 0");
  }
}

// The client's start is judged at once by the asynchronous runner. When no
// shell can be started at all (here: the environment is too large for exec),
// neither the script nor the client runs: the script step still yields 0,
// since its removal is a comment line, and the client's start is reported.
TEST_F(NetworkingTest, ClientThatCannotStartIsReported) {
  ASSERT_EQ(::setenv("KORVANE_TEST_OVERSIZED", std::string(256 * 1024, 'x').c_str(), 1), 0);
  std::string kept;
  Ui().whileOpen = [&](const std::string& entry) {
    if (entry.rfind("MessageBox: ", 0) != 0) return;
    ::unsetenv("KORVANE_TEST_OVERSIZED");
    kept = SimPi::ReadFile("/tmp/1.sh");
  };

  Enable();
  ::unsetenv("KORVANE_TEST_OVERSIZED");

  EXPECT_EQ(Ui().shown, (Lines{"MsgBox: Enabling Networking", "MessageBox: Error code: 127"}));
  const Lines log = StubCommands();
  EXPECT_EQ(BeforeRefresh(log), Lines{});
  EXPECT_TRUE(EndsWithOneRefresh(log));
  EXPECT_EQ(kept, kOnScript);
}

}  // namespace
