// The direct connection (the Wi-Fi hotspot) on and off against the simulated
// Pi: what the user is told, with the hotspot's details, what the Pi's
// commands were asked, the step scripts, the live files left, and the status
// refresh after.
#include <optional>
#include <string>
#include <vector>

#include "tests/support/action_test.h"
#include "tests/support/without_permission_override.h"

namespace {

using namespace std::chrono_literals;
using namespace testing_support;

const char* const kDisableScript =
    "#!/bin/bash\n"
    "cp /etc/network/interfaces.direct /etc/network/interfaces\n"
    "cp /etc/dhcpd.conf.normal /etc/dhcpd.conf\n"
    "cp /etc/default/hostapd.disabled /etc/default/hostapd\n"
    "systemctl disable smbd  2>/dev/null\n"
    "systemctl stop smbd 2>/dev/null\n"
    "systemctl stop hostapd 2>/dev/null\n"
    "systemctl stop dnsmasq 2>/dev/null\n"
    "systemctl disable hostapd 2>/dev/null\n"
    "systemctl disable dnsmasq 2>/dev/null\n"
    "systemctl daemon-reload 2>/dev/null\n"
    "update-rc.d hostapd disable 2>/dev/null\n"
    "update-rc.d dnsmasq disable 2>/dev/null\n"
    "ifdown wlan0  2>/dev/null\n"
    "cp /etc/hostapd/hostapd.conf.disabled /etc/hostapd/hostapd.conf\n"
    "cp /etc/network/interfaces.disabled /etc/network/interfaces\n";

const Lines kDisableCommands = {
    "systemctl disable smbd",      "systemctl stop smbd",
    "systemctl stop hostapd",      "systemctl stop dnsmasq",
    "systemctl disable hostapd",   "systemctl disable dnsmasq",
    "systemctl daemon-reload",     "update-rc.d hostapd disable",
    "update-rc.d dnsmasq disable", "ifdown wlan0",
};

// The enable: normal networking off, then the hotspot on.
const char* const kHotspotOnScript =
    "cp /etc/network/interfaces.direct /etc/network/interfaces\n"
    "cp /etc/hostapd/hostapd.conf.enabled /etc/hostapd/hostapd.conf\n"
    "cp /etc/dhcpd.conf.direct /etc/dhcpd.conf\n"
    "cp /etc/default/hostapd.enabled  /etc/default/hostapd\n"
    "systemctl enable dnsmasq  2>/dev/null\n"
    "systemctl enable hostapd 2>/dev/null\n"
    "systemctl enable smbd 2>/dev/null\n"
    "systemctl start smbd 2>/dev/null\n"
    "systemctl start hostapd 2>/dev/null\n"
    "systemctl start dnsmasq 2>/dev/null\n"
    "ifup wlan0  2>/dev/null\n"
    "awk '/^ssid=/{print $NF}' /etc/hostapd/hostapd.conf > /tmp/apd\n"
    "awk '/^wpa_passphrase=/{print $NF}' /etc/hostapd/hostapd.conf > /tmp/pwd\n"
    "systemctl start systemd-timesyncd.service\n"
    "systemctl daemon-reload\n";
const Lines kHotspotOnCommands = {
    "systemctl enable dnsmasq",
    "systemctl enable hostapd",
    "systemctl enable smbd",
    "systemctl start smbd",
    "systemctl start hostapd",
    "systemctl start dnsmasq",
    "ifup wlan0",
    "systemctl start systemd-timesyncd.service",
    "systemctl daemon-reload",
};
const std::string kEnableScript =
    std::string("#!/bin/bash\n") + kNetworkingOffScript + kHotspotOnScript;
Lines EnableCommands() {
  Lines commands = kNetworkingOffCommands;
  commands.insert(commands.end(), kHotspotOnCommands.begin(), kHotspotOnCommands.end());
  return commands;
}

const char* const kInstalledDetails =
    "MsgBox: Please connect to:KorvaneDirect Password:korvane123 IP Address:192.168.5.1";

// Each live file and the prepared variant it must hold after a switch.
using Variants = std::vector<std::pair<std::string, std::string>>;
const Variants kDirectVariants = {
    {"/etc/network/interfaces", "/etc/network/interfaces.direct"},
    {"/etc/hostapd/hostapd.conf", "/etc/hostapd/hostapd.conf.enabled"},
    {"/etc/dhcpd.conf", "/etc/dhcpd.conf.direct"},
    {"/etc/default/hostapd", "/etc/default/hostapd.enabled"},
};
const Variants kNormalVariants = {
    {"/etc/network/interfaces", "/etc/network/interfaces.disabled"},
    {"/etc/hostapd/hostapd.conf", "/etc/hostapd/hostapd.conf.disabled"},
    {"/etc/dhcpd.conf", "/etc/dhcpd.conf.normal"},
    {"/etc/default/hostapd", "/etc/default/hostapd.disabled"},
};

void ExpectVariants(const Variants& variants) {
  for (const auto& [live, variant] : variants) {
    EXPECT_EQ(SimPi::ReadFile(live), SimPi::ReadFile(variant)) << live << " should be " << variant;
  }
}

// /tmp mounted noexec, as some installations have it, for as long as it
// lives: no step script can start.
class NoExecTmp {
 public:
  NoExecTmp() { EXPECT_EQ(SimPi::Sh("mount -o remount,noexec /tmp"), 0); }
  ~NoExecTmp() { SimPi::Sh("mount -o remount,exec /tmp"); }
  NoExecTmp(const NoExecTmp&) = delete;
  NoExecTmp& operator=(const NoExecTmp&) = delete;
};

class DirectTest : public testing_support::ActionTest {
 public:
  void EnableDirect() { Click(&windowKorvaneUpdater::btnenabledirect); }
  void DisableDirect() { Click(&windowKorvaneUpdater::btndisabledirect); }
};

TEST_F(DirectTest, EnableDirectServesTheHotspotAndTellsHowToConnect) {
  Lines ranBeforeProgress = {"(not shown)"};
  Ui().whileOpen = [&](const std::string& entry) {
    if (entry == "MsgBox: Enabling Direct Connection") ranBeforeProgress = StubCommands();
  };

  EnableDirect();

  EXPECT_EQ(Ui().shown, (Lines{"MsgBox: Enabling Direct Connection", kInstalledDetails}));
  EXPECT_EQ(ranBeforeProgress, Lines{});
  const Lines log = StubCommands();
  EXPECT_EQ(BeforeRefresh(log), EnableCommands());
  EXPECT_TRUE(EndsWithOneRefresh(log));
  EXPECT_EQ(FirstRemovedStepScript(), kEnableScript);
  ExpectVariants(kDirectVariants);
  EXPECT_EQ(SimPi::ReadFile("/tmp/apd"), "ssid=KorvaneDirect\n");
  EXPECT_EQ(SimPi::ReadFile("/tmp/pwd"), "wpa_passphrase=korvane123\n");
  // The refresh shows the hotspot on and offers only its Disable.
  EXPECT_EQ(Main()->directenabled()->FillColor(), kGreen);
  EXPECT_TRUE(Main()->btndisabledirect()->Enabled());
  EXPECT_FALSE(Main()->btnenabledirect()->Enabled());
  EXPECT_EQ(Main()->networkingenabled()->FillColor(), kRed);
}

TEST_F(DirectTest, DisableDirectPutsTheNormalFilesBack) {
  ResetPi("hotspot-up");
  Forget();
  // The progress message comes before anything runs.
  Lines ranBeforeProgress = {"(not shown)"};
  Ui().whileOpen = [&](const std::string& entry) {
    if (entry == "MsgBox: Disabling Direct Connection") ranBeforeProgress = StubCommands();
  };

  DisableDirect();

  EXPECT_EQ(Ui().shown,
            (Lines{"MsgBox: Disabling Direct Connection", "MsgBox: Direct Connect Disabled."}));
  EXPECT_EQ(ranBeforeProgress, Lines{});
  const Lines log = StubCommands();
  EXPECT_EQ(BeforeRefresh(log), kDisableCommands);
  EXPECT_TRUE(EndsWithOneRefresh(log));
  EXPECT_EQ(FirstRemovedStepScript(), kDisableScript);
  ExpectVariants(kNormalVariants);
  EXPECT_EQ(Main()->directenabled()->FillColor(), kRed);
  EXPECT_TRUE(Main()->btnenabledirect()->Enabled());
  EXPECT_FALSE(Main()->btndisabledirect()->Enabled());
  // Normal networking stays off: only the networking Enable brings it back.
  EXPECT_EQ(Main()->networkingenabled()->FillColor(), kRed);
}

// The details message for the hotspot configurations an installation may
// have: the script keeps the last word of each "ssid=" and "wpa_passphrase="
// line, and the message is shown only when the first name line begins with
// "ssid=".
TEST_F(DirectTest, DetailsMessage) {
  struct Case {
    const char* name;
    std::optional<std::string> enabledConf = {};        // else the installed variant
    std::optional<std::string> earlierName = {};        // left in /tmp
    std::optional<std::string> earlierPassphrase = {};  // left in /tmp
    bool scriptCannotStart = false;
    const char* unreadable = nullptr;  // a detail file this process cannot open
    Lines shown;                       // after "Enabling Direct Connection"
  };
  const std::string head = "interface=wlan0\ndriver=nl80211\n";
  const std::string tail = "wpa=2\nwpa_key_mgmt=WPA-PSK\n";
  const Case cases[] = {
      {.name = "the installed configuration", .shown = {kInstalledDetails}},
      {.name = "a name with a blank",
       .enabledConf = head + "ssid=Korvane Direct\nwpa_passphrase=korvane123\n" + tail,
       .shown = {}},
      {.name = "a passphrase with a blank",
       .enabledConf = head + "ssid=KorvaneDirect\nwpa_passphrase=korvane 123\n" + tail,
       .shown = {"MsgBox: Please connect to:KorvaneDirect Password: IP Address:192.168.5.1"}},
      {.name = "an open hotspot",
       .enabledConf = head + "ssid=KorvaneOpen\n",
       .shown = {"MsgBox: Please connect to:KorvaneOpen Password: IP Address:192.168.5.1"}},
      {.name = "an empty name",
       .enabledConf = head + "ssid=\nwpa_passphrase=korvane123\n" + tail,
       .shown = {"MsgBox: Please connect to: Password:korvane123 IP Address:192.168.5.1"}},
      {.name = "several names and passphrases",
       .enabledConf =
           head + "ssid=First\nwpa_passphrase=one\nssid=Second\nwpa_passphrase=two\n" + tail,
       .shown = {"MsgBox: Please connect to:First Password:one IP Address:192.168.5.1"}},
      {.name = "details an earlier run left, read ignoring case",
       .earlierName = "SSID=EarlierSpot\n",
       .earlierPassphrase = "WPA_Passphrase=OldSecret\n",
       .scriptCannotStart = true,
       .shown =
           {"MsgBox: Please connect to:EarlierSpot Password:OldSecret IP Address:192.168.5.1"}},
      {.name = "a name file that cannot be read",
       .unreadable = "/tmp/apd",
       .shown = {"MessageBox: Error accessing hosts defaults file."}},
      {.name = "a passphrase file that cannot be read",
       .unreadable = "/tmp/pwd",
       .shown = {"MessageBox: Error accessing password defaults file.",
                 "MsgBox: Please connect to:KorvaneDirect Password: IP Address:192.168.5.1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPi();
    if (c.enabledConf) SimPi::WriteFile("/etc/hostapd/hostapd.conf.enabled", *c.enabledConf);
    if (c.earlierName) SimPi::WriteFile("/tmp/apd", *c.earlierName);
    if (c.earlierPassphrase) SimPi::WriteFile("/tmp/pwd", *c.earlierPassphrase);
    if (c.unreadable) {
      ASSERT_EQ(SimPi::Sh(std::string("install -m 000 /dev/null ") + c.unreadable), 0);
    }
    Forget();
    {
      std::optional<NoExecTmp> noExec;
      if (c.scriptCannotStart) noExec.emplace();
      std::optional<WithoutPermissionOverride> noOverride;
      if (c.unreadable) noOverride.emplace();

      EnableDirect();
    }

    Lines expected = {"MsgBox: Enabling Direct Connection"};
    expected.insert(expected.end(), c.shown.begin(), c.shown.end());
    EXPECT_EQ(Ui().shown, expected);
  }
}

// A link that another user leaves at a detail file's name in the shared /tmp
// is never written through: the program's /tmp is its own, so the details are
// read from the program's file and nobody is bothered with a box.
TEST_F(DirectTest, LinkAtADetailFileIsNotWrittenThrough) {
  SimPi::WriteFile("/etc/precious", "keep me\n");
  ASSERT_EQ(SimPi::ShAsOtherUser("ln -s /etc/precious /tmp/pwd"), 0);
  Forget();

  EnableDirect();

  EXPECT_EQ(Ui().shown, (Lines{"MsgBox: Enabling Direct Connection", kInstalledDetails}));
  EXPECT_EQ(SimPi::ReadFile("/etc/precious"), "keep me\n");
  EXPECT_EQ(SimPi::ReadFile("/tmp/pwd"), "wpa_passphrase=korvane123\n");
  EXPECT_EQ(SimPi::ShOutput(std::string("readlink ") + SimPi::kSharedTmp + "/pwd"),
            "/etc/precious\n");
}

// Only the removal of the step script decides; after its error report each
// switch carries on as after success, the details and the refresh included.
TEST_F(DirectTest, FailingRemovalIsReported) {
  struct Case {
    const char* name;
    const char* scenario;
    void (DirectTest::*act)();
    Lines shown;
    Variants variants;
  };
  const Case cases[] = {
      {.name = "Enable Direct",
       .scenario = "default",
       .act = &DirectTest::EnableDirect,
       .shown = {"MsgBox: Enabling Direct Connection", "MessageBox: Error code: 4",
                 kInstalledDetails},
       .variants = kDirectVariants},
      {.name = "Disable Direct",
       .scenario = "hotspot-up",
       .act = &DirectTest::DisableDirect,
       .shown = {"MsgBox: Disabling Direct Connection", "MessageBox: Error code: 4"},
       .variants = kNormalVariants},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPi(c.scenario);
    Forget();
    testing_support::FailRunOfStep("cp /etc/network/interfaces.direct /etc/network/interfaces", 4);

    (this->*c.act)();

    EXPECT_EQ(Ui().shown, c.shown);
    EXPECT_TRUE(EndsWithOneRefresh(StubCommands()));
    ExpectVariants(c.variants);
  }
}

// With eth0 failing to go down, the internet stays up beside the hotspot: the
// refresh is confused, once per refresh. Ticks that come while the action
// waits (in its commands or its message boxes) are skipped, not queued.
TEST_F(DirectTest, ConfusedOncePerRefresh) {
  SimPi::Ctl("fail \"ip link set eth0 down\" 1");
  Main()->Timer1()->SetProperties({fw::Timer::Multiple, 20});
  Ui().whileOpen = [](const std::string&) { PumpPending(100ms); };

  EnableDirect();

  EXPECT_EQ(Ui().shown,
            (Lines{"MsgBox: Enabling Direct Connection", kInstalledDetails, kConfused}));
  EXPECT_EQ(Refreshes(SimPi::Commands()), 1);

  // Every later tick refreshes once, with its own message.
  EXPECT_TRUE(PumpUntil([] { return Refreshes(SimPi::Commands()) >= 3; }));
  Main()->Timer1()->SetProperties({fw::Timer::Off, 20});
  const int refreshes = Refreshes(SimPi::Commands());
  EXPECT_EQ(std::count(Ui().shown.begin(), Ui().shown.end(), kConfused), refreshes);
}

}  // namespace
