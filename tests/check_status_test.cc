// The status refresh and the probes, run against the simulated Pi: what the
// main window shows, what the user is told, and what is left in /tmp.
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/globalproperties.h"
#include "core/settings.h"
#include "framework/events.h"
#include "tests/support/expected.h"
#include "tests/support/korvane_test.h"
#include "tests/support/processes.h"
#include "tests/support/step_scripts.h"
#include "tests/support/without_permission_override.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

using namespace std::chrono_literals;
using testing_support::CommandsMatching;
using testing_support::FailStepScriptRemoval;
using testing_support::kConfused;
using testing_support::KeepStepScripts;
using testing_support::kGreen;
using testing_support::kOffline;
using testing_support::kRed;
using testing_support::Pings;
using testing_support::PumpPending;
using testing_support::PumpUntil;
using testing_support::RemovedStepScripts;
using testing_support::ReplaceResultOfStep;
using testing_support::SimPi;
using testing_support::WithoutPermissionOverride;

using Lines = std::vector<std::string>;

// A colour no rule paints: a lamp that shows it was left alone.
constexpr fw::Color kUntouched = 0x123456;

// The probe scripts, as the system's scripts are written (blanks included).
const std::string kGpsdProbe =
    "#!/bin/bash\n"
    "rm /tmp/x.txt\n"
    "if systemctl status gpsd|grep -q \"active (running)\";then echo \"ENABLED\">/tmp/x.txt;"
    "elif systemctl status gpsd|grep -q \"inactive (dead)\";then echo INSTALLED>/tmp/x.txt;"
    "else echo NOTINSTALLED>/tmp/x.txt;fi \n";
const std::string kPowerSwitchProbe =
    "#!/bin/bash\n"
    "[ -f /etc/switch.sh ] && echo \"ENABLED\" >/tmp/x.txt || echo \"DISABLED\" >/tmp/x.txt \n";
const std::string kInternetProbe = std::string("ping ") + settings::kPingHost +
                                   " -c1 > /dev/null && echo 'ALIVE' || echo 'DEAD' \n";
const std::string kDirectProbe =
    "#!/bin/bash\n"
    "rm /tmp/x.txt\n"
    "if systemctl status hostapd|grep -q \"active (running)\"; then echo \"ENABLED\">/tmp/x.txt;"
    "else echo \"DISABLED\" >/tmp/x.txt;fi \n"
    "if systemctl status dnsmasq|grep -q \"active (running)\"; then echo \"ENABLED\">/tmp/x1.txt;"
    "else echo \"DISABLED\" >/tmp/x1.txt;fi \n";
const std::string kInstallationProbe =
    "#!/bin/bash\n"
    "[ -f /etc/switch.sh.disabled ] && echo \"DISABLED\" >/tmp/x.txt || echo \"ENABLED\" "
    ">/tmp/x.txt \n";

fw::WindowRef<windowKorvaneUpdater> Main() {
  return windowKorvaneUpdater::Instance();
}

class CheckStatusTest : public testing_support::KorvaneTest {
 protected:
  // The main window exists for every refresh; its opening refreshes once.
  void SetUp() override {
    KorvaneTest::SetUp();
    OpenMain();
  }
};

// The lamps and buttons a refresh sets. Unless a row says otherwise: what the
// default scenario shows offline (gpsd installed and stopped, the switch
// script live, the hotspot off).
struct Display {
  fw::Color gps = kRed;
  bool enableGps = true, disableGps = false, gpsinstalled = true;
  fw::Color mausberry = kGreen;
  fw::Color networking = kRed;
  bool enableNetwork = true, disableNetwork = false;
  fw::Color direct = kRed;
  bool enableDirect = true, disableDirect = false;
  bool operator==(const Display&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Display& d) {
  auto lamp = [](fw::Color c) { return c == kGreen ? "green" : c == kRed ? "red" : "other"; };
  return out << "gps " << lamp(d.gps) << " enable " << d.enableGps << " disable " << d.disableGps
             << " installed " << d.gpsinstalled << " | mausberry " << lamp(d.mausberry)
             << " | networking " << lamp(d.networking) << " enable " << d.enableNetwork
             << " disable " << d.disableNetwork << " | direct " << lamp(d.direct) << " enable "
             << d.enableDirect << " disable " << d.disableDirect;
}

Display Screen() {
  auto w = Main();
  return {.gps = w->gpsenabled()->FillColor(),
          .enableGps = w->btnenablegpstime()->Enabled(),
          .disableGps = w->btndisablegpstime()->Enabled(),
          .gpsinstalled = globalproperties::gpsinstalled,
          .mausberry = w->mausberryenabled()->FillColor(),
          .networking = w->networkingenabled()->FillColor(),
          .enableNetwork = w->btnenablenetwork()->Enabled(),
          .disableNetwork = w->btndisablenetwork()->Enabled(),
          .direct = w->directenabled()->FillColor(),
          .enableDirect = w->btnenabledirect()->Enabled(),
          .disableDirect = w->btndisabledirect()->Enabled()};
}

// Online with the hotspot off: normal networking on, the direct enable off.
const Display kOnline{
    .networking = kGreen, .enableNetwork = false, .disableNetwork = true, .enableDirect = false};
// gpsd running and online.
const Display kGpsOnline{.gps = kGreen,
                         .enableGps = false,
                         .disableGps = true,
                         .networking = kGreen,
                         .enableNetwork = false,
                         .disableNetwork = true,
                         .enableDirect = false};
// Offline while the hotspot serves.
const Display kHotspot{
    .enableNetwork = false, .direct = kGreen, .enableDirect = false, .disableDirect = true};

TEST_F(CheckStatusTest, EveryStateOfThePi) {
  struct Case {
    const char* name;
    const char* gpsd = "stopped";  // running, stopped (installed), absent
    bool switchLive = true;        // "/etc/switch.sh"; otherwise parked as .disabled
    bool internet = false;
    const char* hostapd = "stopped";
    const char* dnsmasq = "stopped";
    Display expected;
    bool confused = false;
  };
  const Case cases[] = {
      {.name = "gpsd running, online", .gpsd = "running", .internet = true, .expected = kGpsOnline},
      {.name = "gpsd installed and stopped, switch parked, offline",
       .switchLive = false,
       .expected = {.mausberry = kRed}},
      {.name = "gpsd not installed, hotspot serving",
       .gpsd = "absent",
       .hostapd = "running",
       .dnsmasq = "running",
       .expected = {.gpsinstalled = false,
                    .enableNetwork = false,
                    .direct = kGreen,
                    .enableDirect = false,
                    .disableDirect = true}},
      {.name = "online while the hotspot serves",
       .internet = true,
       .hostapd = "running",
       .dnsmasq = "running",
       .expected = kOnline,
       .confused = true},
      {.name = "hostapd without dnsmasq", .hostapd = "running", .expected = {}},
      {.name = "dnsmasq without hostapd", .dnsmasq = "running", .expected = {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimPi::Service("gpsd", c.gpsd);
    SimPi::Sh(c.switchLive ? "mv -f /etc/switch.sh.disabled /etc/switch.sh 2>/dev/null; true"
                           : "mv -f /etc/switch.sh /etc/switch.sh.disabled");
    SimPi::Internet(c.internet);
    SimPi::Service("hostapd", c.hostapd);
    SimPi::Service("dnsmasq", c.dnsmasq);
    // Stale results of an earlier run, and a flag that the refresh must set.
    SimPi::WriteFile("/tmp/x.txt", "ENABLED\n");
    SimPi::WriteFile("/tmp/x1.txt", "ENABLED\n");
    globalproperties::gpsinstalled = !c.expected.gpsinstalled;
    Main()->networkingenabled()->SetFillColor(kUntouched);
    Main()->directenabled()->SetFillColor(kUntouched);
    Ui().shown.clear();
    SimPi::ClearCommands();
    // The networking lamps while the message is shown.
    std::vector<fw::Color> atMessage;
    Ui().whileOpen = [&](const std::string&) {
      atMessage = {Main()->networkingenabled()->FillColor(), Main()->directenabled()->FillColor()};
    };

    globalproperties::check_status();

    EXPECT_EQ(Screen(), c.expected);
    EXPECT_EQ(Ui().shown,
              c.confused ? std::vector<std::string>{kConfused} : std::vector<std::string>{});
    // The message comes before the networking display changes anything.
    const std::vector<fw::Color> untouched = {kUntouched, kUntouched};
    EXPECT_EQ(atMessage, c.confused ? untouched : std::vector<fw::Color>());
    EXPECT_TRUE(Main()->btneditdirectconfig()->Enabled());
    EXPECT_TRUE(Main()->btnenablemausberry()->Enabled());
    EXPECT_TRUE(Main()->btndisablemausberry()->Enabled());
    for (const char* path : {"/tmp/1.sh", "/tmp/x.txt", "/tmp/x1.txt"}) {
      EXPECT_FALSE(SimPi::Exists(path)) << path;
    }
    const std::vector<std::string> log = SimPi::Commands();
    EXPECT_EQ(Pings(log), 1);
    EXPECT_EQ(CommandsMatching(log, {"systemctl status hostapd", "systemctl status dnsmasq"}),
              (std::vector<std::string>{"systemctl status hostapd", "systemctl status dnsmasq"}));
  }
}

TEST_F(CheckStatusTest, EachProbeRunsItsScriptWordForWord) {
  struct Case {
    const char* name;
    std::function<void()> run;
    Lines scripts;  // in the order they ran
  };
  const Case cases[] = {
      {.name = "status refresh",
       .run = [] { globalproperties::check_status(); },
       .scripts = {kGpsdProbe, kPowerSwitchProbe, kInternetProbe, kDirectProbe}},
      {.name = "internet probe",
       .run = [] { globalproperties::check_internet_connectivity(); },
       .scripts = {kInternetProbe}},
      {.name = "power-switch installation probe",
       .run = [] { globalproperties::check_for_software(); },
       .scripts = {kInstallationProbe}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimPi::Reset();
    KeepStepScripts();

    c.run();

    EXPECT_EQ(RemovedStepScripts(), c.scripts);
    EXPECT_FALSE(SimPi::Exists("/tmp/1.sh"));
  }
}

// What each line of a result file does: every line applies its rule and the
// last decides, case is ignored, and a file without a line leaves the lamps
// and buttons of its probe as they were. Offline, so that the networking
// display shows the direct flag alone.
TEST_F(CheckStatusTest, ResultFileRules) {
  struct Result {
    const char* marker;  // a piece of the probe's script
    const char* path = "/tmp/x.txt";
    const char* content;
  };
  struct Case {
    const char* name;
    std::vector<Result> results;
    Display expected;
  };
  const char* const gpsd = "status gpsd";
  const char* const powerSwitch = "-f /etc/switch.sh ]";
  const char* const direct = "status hostapd";
  // The rows give what differs from the default scenario offline.
  const Display gpsOn{.gps = kGreen, .enableGps = false, .disableGps = true};
  const Case cases[] = {
      {.name = "gpsd: the last line decides",
       .results = {{.marker = gpsd, .content = "INSTALLED\nENABLED\n"}},
       .expected = gpsOn},
      {.name = "gpsd: small letters count",
       .results = {{.marker = gpsd, .content = "enabled\n"}},
       .expected = gpsOn},
      {.name = "gpsd: any other word",
       .results = {{.marker = gpsd, .content = "ENABLED\nNOTINSTALLED\n"}},
       .expected = {.gpsinstalled = false}},
      {.name = "gpsd: no line",
       .results = {{.marker = gpsd, .content = ""}},
       .expected = {.gps = kUntouched, .enableGps = false, .gpsinstalled = false}},
      {.name = "power switch: the last line decides",
       .results = {{.marker = powerSwitch, .content = "ENABLED\nDISABLED\n"}},
       .expected = {.mausberry = kRed}},
      {.name = "power switch: small letters count",
       .results = {{.marker = powerSwitch, .content = "DISABLED\nenabled\n"}},
       .expected = {}},
      {.name = "power switch: no line",
       .results = {{.marker = powerSwitch, .content = ""}},
       .expected = {.mausberry = kUntouched}},
      {.name = "direct: the last lines of both decide",
       .results = {{.marker = direct, .content = "DISABLED\nENABLED\n"},
                   {.marker = direct, .path = "/tmp/x1.txt", .content = "DISABLED\nenabled\n"}},
       .expected = kHotspot},
      {.name = "direct: hostapd's last line is not ENABLED",
       .results = {{.marker = direct, .content = "ENABLED\nDISABLED\n"},
                   {.marker = direct, .path = "/tmp/x1.txt", .content = "ENABLED\n"}},
       .expected = {}},
      {.name = "direct: no line from dnsmasq",
       .results = {{.marker = direct, .content = "ENABLED\n"},
                   {.marker = direct, .path = "/tmp/x1.txt", .content = ""}},
       .expected = {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimPi::Reset();
    SimPi::Internet(false);
    for (const Result& r : c.results) ReplaceResultOfStep(r.marker, r.path, r.content);
    // A state that no rule leaves, so that a probe that changes nothing shows.
    Main()->gpsenabled()->SetFillColor(kUntouched);
    Main()->btnenablegpstime()->SetEnabled(false);
    Main()->btndisablegpstime()->SetEnabled(false);
    globalproperties::gpsinstalled = false;
    Main()->mausberryenabled()->SetFillColor(kUntouched);
    Ui().shown.clear();

    globalproperties::check_status();

    EXPECT_EQ(Screen(), c.expected);
    EXPECT_TRUE(Ui().shown.empty());
    EXPECT_FALSE(SimPi::Exists("/tmp/x.txt"));
    EXPECT_FALSE(SimPi::Exists("/tmp/x1.txt"));
  }
}

TEST_F(CheckStatusTest, FailedRunsAreReportedAndTheRefreshGoesOn) {
  FailStepScriptRemoval(5);
  SimPi::Service("gpsd", "running");

  globalproperties::check_status();

  // gpsd, the power switch, the internet probe, the direct connection.
  EXPECT_EQ(Ui().shown, (std::vector<std::string>{
                            "MessageBox: Error code: 5", "MessageBox: Check Status - Error code: 5",
                            "MessageBox: Error code: 5", "MessageBox: Error code: 5"}));
  // The results were read all the same; a failed internet probe answers no.
  EXPECT_EQ(Screen(), (Display{.gps = kGreen, .enableGps = false, .disableGps = true}));
  EXPECT_FALSE(SimPi::Exists("/tmp/x.txt"));
  EXPECT_FALSE(SimPi::Exists("/tmp/x1.txt"));
}

TEST_F(CheckStatusTest, TicksWhileARefreshWaitsAreSkipped) {
  // Online while the hotspot serves: the refresh waits in a message box, and
  // the ping takes a while.
  SimPi::Service("hostapd", "running");
  SimPi::Service("dnsmasq", "running");
  SimPi::Ctl("delay ping 0.3");
  Ui().whileOpen = [](const std::string&) { PumpPending(200ms); };
  Main()->Timer1()->SetProperties({fw::Timer::Multiple, 20});

  ASSERT_TRUE(fw::RunHandler(fw::EventSource::User, [] { globalproperties::check_status(); }));
  EXPECT_EQ(Pings(SimPi::Commands()), 1);
  EXPECT_EQ(Ui().shown, std::vector<std::string>{kConfused});

  // Once the handler is over, the ticks refresh again.
  EXPECT_TRUE(PumpUntil([] { return Pings(SimPi::Commands()) >= 2; }));
  Main()->Timer1()->SetProperties({fw::Timer::Off, 20});
  const std::vector<std::string> pings = CommandsMatching(SimPi::Commands(), {"ping "});
  EXPECT_EQ(std::count(Ui().shown.begin(), Ui().shown.end(), kConfused),
            static_cast<long>(pings.size()));
}

TEST_F(CheckStatusTest, InternetProbe) {
  EXPECT_TRUE(globalproperties::check_internet_connectivity());
  EXPECT_EQ(SimPi::ReadFile("/tmp/x.txt"), "ALIVE\n");
  EXPECT_TRUE(globalproperties::WarnUnlessOnline());
  SimPi::Internet(false);
  EXPECT_FALSE(globalproperties::check_internet_connectivity());
  EXPECT_EQ(SimPi::ReadFile("/tmp/x.txt"), "DEAD\n");
  EXPECT_TRUE(Ui().shown.empty());
  EXPECT_FALSE(globalproperties::WarnUnlessOnline());
  EXPECT_EQ(Ui().shown, std::vector<std::string>{kOffline});
}

TEST_F(CheckStatusTest, InternetProbeWhoseRunFailsAnswersNo) {
  FailStepScriptRemoval(2);
  EXPECT_FALSE(globalproperties::check_internet_connectivity());
  EXPECT_EQ(Ui().shown, std::vector<std::string>{"MessageBox: Error code: 2"});
}

// The first line of the result decides, ignoring case; a run whose removal
// fails answers no without reading it; a result that cannot be read is told.
TEST_F(CheckStatusTest, InternetProbeAnswers) {
  struct Case {
    const char* name;
    bool internet;
    const char* result = nullptr;  // what the probe's result file holds instead
    int removalFails = 0;
    bool unreadable = false;  // the result file, for this process
    bool answer;
    Lines shown = {};
  };
  const Case cases[] = {
      {.name = "online", .internet = true, .answer = true},
      {.name = "offline", .internet = false, .answer = false},
      {.name = "the first line decides",
       .internet = false,
       .result = "ALIVE\nDEAD\n",
       .answer = true},
      {.name = "small letters count", .internet = false, .result = "alive\n", .answer = true},
      {.name = "no line", .internet = true, .result = "", .answer = false},
      {.name = "another word", .internet = true, .result = "ALIVE!\n", .answer = false},
      {.name = "the removal fails",
       .internet = true,
       .removalFails = 9,
       .answer = false,
       .shown = {"MessageBox: Error code: 9"}},
      {.name = "a result that cannot be read",
       .internet = true,
       .unreadable = true,
       .answer = false,
       .shown = {"MessageBox: Error accessing ping file."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimPi::Reset();
    SimPi::Internet(c.internet);
    if (c.result) ReplaceResultOfStep("ping ", "/tmp/x.txt", c.result);
    if (c.removalFails) testing_support::FailStepScriptRemoval(c.removalFails);
    if (c.unreadable) {
      SimPi::Ctl("before \"rm /tmp/1.sh\" \"chmod 000 /tmp/x.txt\"");
    }
    Ui().shown.clear();

    std::optional<WithoutPermissionOverride> noOverride;
    if (c.unreadable) noOverride.emplace();
    const bool answer = globalproperties::check_internet_connectivity();
    noOverride.reset();

    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(Ui().shown, c.shown);
    // The result file stays for the next probe or refresh.
    EXPECT_TRUE(SimPi::Exists("/tmp/x.txt"));
  }
}

TEST_F(CheckStatusTest, PowerSwitchInstallationProbe) {
  struct Case {
    const char* name;
    const char* setup;
    bool parked;
    const char* result = nullptr;  // what the probe's result file holds instead
    int removalFails = 0;
    Lines shown = {};
  };
  const char* const park = "mv /etc/switch.sh /etc/switch.sh.disabled";
  const Case cases[] = {
      {.name = "parked", .setup = park, .parked = true},
      {.name = "live", .setup = "true", .parked = false},
      {.name = "neither", .setup = "rm /etc/switch.sh", .parked = false},
      {.name = "a folder in the parked file's place",
       .setup = "mkdir /etc/switch.sh.disabled",
       .parked = false},
      {.name = "the last line decides",
       .setup = park,
       .parked = false,
       .result = "DISABLED\nENABLED\n"},
      {.name = "small letters count", .setup = "true", .parked = true, .result = "disabled\n"},
      // Then the enable moves a parked script back rather than install anew.
      {.name = "no line", .setup = "true", .parked = true, .result = ""},
      {.name = "the removal fails: reported, and the result read all the same",
       .setup = park,
       .parked = true,
       .removalFails = 7,
       .shown = {"MessageBox: Error code: 7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimPi::Reset();
    ASSERT_EQ(SimPi::Sh(c.setup), 0);
    if (c.result) ReplaceResultOfStep("switch.sh.disabled ]", "/tmp/x.txt", c.result);
    if (c.removalFails) testing_support::FailStepScriptRemoval(c.removalFails);
    Ui().shown.clear();
    globalproperties::mausberryinstalled = !c.parked;
    globalproperties::check_for_software();
    EXPECT_EQ(globalproperties::mausberryinstalled, c.parked);
    EXPECT_EQ(Ui().shown, c.shown);
  }
}

// ---------------------------------------------------------------------------
// A probe that hangs is ended at the probe time limit.

// Processes of the simulated Pi that are still running a command of the name.
long Running(const std::string& name) {
  const std::vector<testing_support::Process> all = testing_support::Processes();
  return std::count_if(all.begin(), all.end(), [&name](const testing_support::Process& p) {
    return p.name == name && p.state != 'Z';
  });
}

// The probe time limit cut short for the holder's lifetime, so that a test
// does not wait the real limit out.
class ShortProbeLimit {
 public:
  ShortProbeLimit() { globalproperties::probeTimeLimit = 1s; }
  ~ShortProbeLimit() { globalproperties::probeTimeLimit = saved_; }
  ShortProbeLimit(const ShortProbeLimit&) = delete;
  ShortProbeLimit& operator=(const ShortProbeLimit&) = delete;

 private:
  const std::chrono::milliseconds saved_ = globalproperties::probeTimeLimit;
};

using StuckProbeTest = CheckStatusTest;

TEST_F(StuckProbeTest, EndsAfterTheLimitAndItsLampsKeepTheirState) {
  struct Case {
    const char* name;
    std::function<void()> before;  // the Pi as the last refresh saw it
    std::function<void()> change;  // what a refresh would show if not stuck
    const char* stuck;             // the call that hangs
    Display shownBefore;
    Display after;
  };
  // clang-format off
  const Case cases[] = {
    {.name = "gpsd probe",
     .before = [] { SimPi::Service("gpsd", "running"); },
     .change = [] { SimPi::Service("gpsd", "stopped"); },
     .stuck = "systemctl status gpsd",
     .shownBefore = kGpsOnline,
     .after = kGpsOnline},
    {.name = "direct-connection probe",
     .before = [] { SimPi::Internet(false); SimPi::Service("hostapd", "running");
                    SimPi::Service("dnsmasq", "running"); },
     .change = [] { SimPi::Internet(true); SimPi::Service("hostapd", "stopped"); },
     .stuck = "systemctl status hostapd",
     .shownBefore = kHotspot,
     .after = kHotspot},
    // A ping that is not answered in time is no connection.
    {.name = "internet probe",
     .before = [] {},
     .change = [] {},
     .stuck = "ping",
     .shownBefore = kOnline,
     .after = {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimPi::Reset();
    c.before();
    globalproperties::check_status();
    ASSERT_EQ(Screen(), c.shownBefore);
    c.change();
    SimPi::Ctl("delay '" + std::string(c.stuck) + "' 60");
    Ui().shown.clear();
    SimPi::ClearCommands();

    {
      const ShortProbeLimit limit;
      globalproperties::check_status();
    }

    EXPECT_EQ(Screen(), c.after);
    EXPECT_TRUE(Ui().shown.empty());
    // The stuck call was ended with all its script had started, and the
    // refresh went on with the next probes and its removals.
    EXPECT_TRUE(PumpUntil([] { return Running("sleep") == 0; }));
    EXPECT_EQ(Pings(SimPi::Commands()), 1);
    for (const char* path : {"/tmp/1.sh", "/tmp/x.txt", "/tmp/x1.txt"}) {
      EXPECT_FALSE(SimPi::Exists(path)) << path;
    }
  }
}

TEST_F(StuckProbeTest, ActionsRunPastIt) {
  const ShortProbeLimit limit;
  SimPi::Ctl("delay 'systemctl stop gpsd' 2");
  const globalproperties::ScriptRun run =
      globalproperties::run_script({"#!/bin/bash", "systemctl stop gpsd", "touch /tmp/done"});
  EXPECT_FALSE(run.TimedOut);
  EXPECT_TRUE(SimPi::Exists("/tmp/done"));
}

}  // namespace
