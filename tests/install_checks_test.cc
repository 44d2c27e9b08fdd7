// The checks of the GPS-time install, the power-switch install and the update
// check: a failed package install, a failed download, an empty file, a web
// page or a script that is not one (a server's error page) is reported and
// nothing of it is moved into place or run; every file an install needs is
// fetched before anything is installed; a placement is whole or nothing and
// checked; a pending choice waits; and what a successful install leaves has
// the modes the system expects. Only the installs' downloads run in a folder
// of their own; every other script runs in the program's working directory.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/globalproperties.h"
#include "core/pending_choice.h"
#include "dialogs/window_korvaneupdates.h"
#include "framework/date_time.h"
#include "framework/dialogs.h"
#include "tests/support/action_test.h"
#include "tests/support/listing_change.h"
#include "tests/support/on_screen.h"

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

// What a folder holds, hidden entries included.
std::string Listing(const std::string& folder) {
  return SimPi::ShOutput("ls -A " + folder + " 2>&1");
}

std::string Mode(const std::string& path) {
  return SimPi::ShOutput("stat -c %a " + path);
}

std::string Folder(const std::string& path) {
  return path.substr(0, path.rfind('/'));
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

// The files the update location serves, as the Pi's wget finds them.
std::string Served(const std::string& file) {
  return SimPi::ReadFile("/run/sim/www/korvaneupdates/" + file);
}

// A shell line: the file served grows to 40 kB of comment lines, more than the
// old one frees when it is cut short.
std::string GrowServed(const std::string& file) {
  return "yes '# a comment line of a long file' | head -c 40000 >> /run/sim/www/korvaneupdates/" +
         file;
}

// A shell line: the update location serves the file with what the printf
// format gives.
std::string Serve(const std::string& file, const std::string& printfFormat) {
  return "printf '" + printfFormat + "' > /run/sim/www/korvaneupdates/" + file;
}

// The text with every `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

class InstallChecksTest : public testing_support::ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    FixClock(kDownloadClock);
  }

  // The Pi in the action's scenario, online, with a delay pending. For the
  // GPS time: nothing of gpsd and chrony installed, but what an earlier
  // install of the packages left (they keep their files), and an rc.local the
  // install would make executable.
  void Prepare(Action action) {
    ResetPi(action == Action::GpsTime ? "nothing-installed" : "default");
    SimPi::Internet(true);
    if (action == Action::GpsTime) {
      ASSERT_EQ(SimPi::Sh("mkdir -p /etc/chrony && echo '# the packaged chrony.conf' > "
                          "/etc/chrony/chrony.conf && echo 'DEVICES=\"\"' > /etc/default/gpsd && "
                          "chmod 644 /etc/chrony/chrony.conf /etc/default/gpsd /etc/rc.local"),
                0);
    }
    globalproperties::WriteStagedScript(globalproperties::DelayEditLine(5));
  }

  // Pushes the action's button, the time confirmed.
  void Push(Action action) {
    Ui().dialogAnswers = {fw::DialogAnswer::Action};
    switch (action) {
      case Action::GpsTime:
        Click(&windowKorvaneUpdater::btnenablegpstime);
        break;
      case Action::PowerSwitch:
        Click(&windowKorvaneUpdater::btnenablemausberry);
        break;
      case Action::Update:
        ASSERT_TRUE(testing_support::ClickButtonCaptioned(*window_korvaneupdates::Instance(),
                                                          "Check for Korvane Updates"));
        break;
    }
  }
};

TEST_F(InstallChecksTest, BadDownloadsFailedInstallsAndPlacementsAreReportedAndNothingIsPlaced) {
  const std::string file = ScriptDefault(0666), executable = ScriptDefault(0777);
  // What each action places: a failure leaves all of it as it was, unless a
  // case names what it leaves.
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
    std::string fault = {};  // sim/ctl arguments; none for the all-well run
    std::string setup = {};  // a shell line run on the Pi before the action
    Lines after;             // shown after the action's first messages
    // Commands that the action's all-well run runs and this one must not.
    Lines notRun = {};
    Lines kept = {};                                // as they were; empty: all it places
    std::map<std::string, std::string> modes = {};  // of what the all-well run placed
  };
  // The all-well runs come first: each holds every command a "must not run"
  // list of its action names, so a changed script line cannot leave such a
  // list checking nothing.
  std::vector<Case> cases = {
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
      {.name = "update: all well",
       .action = Action::Update,
       .after = {"MsgBox: Disabling Networking..", "MsgBox: Please Reboot",
                 "MsgBox: Networking Disabled."}},
  };
  const Lines gpsPlacement = {"killall -9 gpsd", "service gpsd start", "systemctl start chronyd"};
  const Lines gpsInstall = {"apt-get update", "apt-get install --assume-yes chrony",
                            "apt-get install --assume-yes gpsd-clients gpsd"};
  Lines gpsAll = gpsInstall;
  gpsAll.insert(gpsAll.end(), gpsPlacement.begin(), gpsPlacement.end());
  cases.insert(cases.end(),
               {
                   {.name = "GPS time: chrony does not install",
                    .action = Action::GpsTime,
                    .fault = "fail \"apt-get install --assume-yes chrony\" 100",
                    .after = {"MessageBox: Error code: 100"},
                    .notRun = {"apt-get install --assume-yes gpsd-clients gpsd", "killall -9 gpsd",
                               "service gpsd start", "systemctl start chronyd"}},
                   {.name = "GPS time: gpsd does not install",
                    .action = Action::GpsTime,
                    .fault = "fail \"apt-get install --assume-yes gpsd-clients\" 100",
                    .after = {"MessageBox: Error code: 100"},
                    .notRun = gpsPlacement},
                   // The new chrony.conf cannot be copied beside the old one: the old
                   // one stays whole, and gpsd is neither killed nor started.
                   {.name = "GPS time: no room left in /etc/chrony",
                    .action = Action::GpsTime,
                    .fault = "nearly-full /etc/chrony",
                    .setup = GrowServed("chrony.conf"),
                    .after = {"MessageBox: Error code: 92"},
                    .notRun = gpsPlacement},
                   // chrony.conf is placed; gpsd's defaults cannot take their place.
                   {.name = "GPS time: a folder stands where gpsd goes",
                    .action = Action::GpsTime,
                    .setup = "rm /etc/default/gpsd && mkdir /etc/default/gpsd",
                    .after = {"MessageBox: Error code: 92"},
                    .notRun = {"service gpsd start", "systemctl start chronyd"},
                    .kept = {"/etc/default/gpsd"}},
                   {.name = "power switch: no room left in /etc",
                    .action = Action::PowerSwitch,
                    .fault = "nearly-full /etc",
                    .setup = GrowServed("rc.local"),
                    .after = {"MessageBox: Error code: 92"}},
               });
  // Each download, going wrong in each way that its checks catch: how, and
  // the error code reported.
  struct Bad {
    const char* fault;
    const char* how;
    int code;
  };
  const Bad fails{"download-fail", "download fails", 8}, empty{"download-empty", "is empty", 90},
      webPage{"download-html", "is a web page", 90},
      webPageScript{"download-html", "is a web page", 91};
  struct Download {
    Action action;
    const char* file;
    std::vector<Bad> ways;
    Lines notRun = {};
  };
  Lines beforeGpsd = {FetchCommand("gpsd")};
  beforeGpsd.insert(beforeGpsd.end(), gpsAll.begin(), gpsAll.end());
  const Download downloads[] = {
      // Both files come before anything is installed: a bad one leaves the
      // system as it was, so the next Enable installs again.
      {.action = Action::GpsTime,
       .file = "chrony.conf",
       .ways = {fails, empty, webPage},
       .notRun = beforeGpsd},
      {.action = Action::GpsTime,
       .file = "gpsd",
       .ways = {fails, empty, webPage},
       .notRun = gpsAll},
      {.action = Action::PowerSwitch,
       .file = "rc.local",
       .ways = {fails, empty, webPageScript},
       .notRun = {FetchCommand("switch.sh")}},
      {.action = Action::PowerSwitch, .file = "switch.sh", .ways = {fails, empty, webPageScript}},
      {.action = Action::Update,
       .file = "update_korvane_new.sh",
       .ways = {fails, empty, webPageScript},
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
  // A configuration file is plain text whose first character that is not a
  // blank is never '<'. What captive portals and broken servers send with
  // status 200 in its place (wget takes it, certificate unchecked) and a
  // file that holds no configuration are refused as an empty download
  // (printf formats).
  const struct {
    const char* file;
    const char* what;
    const char* served;
  } notConfigurations[] = {
      {"gpsd", "a web page after a byte-order mark and a blank line",
       "\\357\\273\\277\\n  <HTML><body>502 Bad Gateway</body></HTML>\\n"},
      {"chrony.conf", "an XML document", "<?xml version=\"1.0\"?>\\n<Error>Bad Gateway</Error>\\n"},
      {"gpsd", "a page opening with its head", "<head><title>Sign in</title></head>\\n"},
      {"gpsd", "a page opening with its body", "\\t<body>Sign in to go on</body>\\n"},
      {"gpsd", "a page after a comment", "<!-- portal -->\\n<html><body>Sign in</body></html>\\n"},
      {"gpsd", "a refresh to a portal",
       "<meta http-equiv=\"refresh\" content=\"0; url=http://portal.example/\">\\n"},
      {"gpsd", "a script", "<script>location.href=\"http://portal.example/\"</script>\\n"},
      {"chrony.conf", "a UTF-16 page with its byte-order mark",
       "\\377\\376<\\000h\\000t\\000m\\000l\\000>\\000\\n\\000"},
      {"gpsd", "blanks and line ends only", " \\n\\t\\r\\n  \\n"},
      {"gpsd", "a text with a NUL byte", "DEVICES=\"\"\\n\\000\\n"},
  };
  for (const auto& bad : notConfigurations) {
    const bool chrony = std::string(bad.file) == "chrony.conf";
    cases.push_back({.name = std::string("GPS time: ") + bad.file + " is " + bad.what,
                     .action = Action::GpsTime,
                     .setup = Serve(bad.file, bad.served),
                     .after = {"MessageBox: Error code: 90"},
                     .notRun = chrony ? beforeGpsd : gpsAll});
  }
  std::map<Action, Lines> allWellRun;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool allWell = c.fault.empty() && c.setup.empty();
    Prepare(c.action);
    const std::string staged = SimPi::ReadFile("/tmp/2.sh");
    if (!c.setup.empty()) {
      ASSERT_EQ(SimPi::Sh(c.setup), 0);
    }
    if (!c.fault.empty()) SimPi::Ctl(c.fault);
    globalproperties::check_status();
    Forget();
    // What the folders of the placed files hold: the same names afterwards,
    // nothing left beside them. A failure also leaves what it kept as it was.
    std::map<std::string, std::string> before;
    for (const std::string& path : placed.at(c.action)) {
      before[Folder(path) + "/"] = Listing(Folder(path));
    }
    if (!allWell) {
      for (const std::string& path : c.kept.empty() ? placed.at(c.action) : c.kept) {
        before[path] = Snapshot(path);
      }
    }

    Push(c.action);

    Lines shown = Before(c.action);
    shown.insert(shown.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(Shown(), shown);
    for (const auto& [path, snapshot] : before) {
      if (path.ends_with("/")) {
        EXPECT_EQ(testing_support::ListingChange(snapshot, Listing(path)), "") << path;
      } else {
        EXPECT_EQ(Snapshot(path), snapshot) << path;
      }
    }
    const Lines log = StubCommands();
    if (allWell) allWellRun[c.action] = log;
    ASSERT_TRUE(allWellRun.contains(c.action)) << "the all-well run comes first";
    for (const std::string& command : c.notRun) {
      const Lines& well = allWellRun.at(c.action);
      EXPECT_NE(std::count(well.begin(), well.end(), command), 0)
          << command << ": not run when all is well either";
      EXPECT_EQ(std::count(log.begin(), log.end(), command), 0) << command;
    }
    for (const auto& [path, mode] : c.modes) EXPECT_EQ(Mode(path), mode) << path;
    if (c.action == Action::Update) {
      // Only the gate pinged: the update check never refreshes the status.
      EXPECT_EQ(testing_support::Pings(log), 1);
      EXPECT_EQ(SimPi::ReadFile("/run/sim/links/eth0"), allWell ? "down\n" : "up\n");
    } else {
      EXPECT_TRUE(EndsWithOneRefresh(log, 1));
      // A failure leaves the pending choice for the next install.
      EXPECT_EQ(SimPi::ReadFile("/tmp/2.sh"), allWell ? "" : staged);
    }
  }
}

// A failed download leaves gpsd and chrony uninstalled, so the refresh after
// it finds gpsd not installed and the next Enable, once the server is back,
// installs afresh: the packages, and the files fetched this time.
TEST_F(InstallChecksTest, AfterAFailedDownloadTheNextGpsTimeEnableInstalls) {
  Prepare(Action::GpsTime);
  SimPi::Ctl("download-fail gpsd");
  globalproperties::check_status();
  Forget();

  Push(Action::GpsTime);

  Lines shown = Before(Action::GpsTime);
  shown.push_back("MessageBox: Error code: 8");
  EXPECT_EQ(Shown(), shown);
  EXPECT_TRUE(testing_support::CommandsMatching(SimPi::Commands(), {"apt-get"}).empty());
  EXPECT_EQ(SimPi::ShOutput("ls /run/sim/packages"), "");
  EXPECT_EQ(SimPi::ReadFile("/etc/chrony/chrony.conf"), "# the packaged chrony.conf\n");
  EXPECT_FALSE(globalproperties::gpsinstalled);

  // The server is back.
  ASSERT_EQ(SimPi::Sh(": > /run/sim/faults/download-fail"), 0);
  Forget();
  SimPi::ClearCommands();

  Push(Action::GpsTime);

  shown = Before(Action::GpsTime);
  shown.push_back("MsgBox: GPS Time Enabled.");
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(testing_support::CommandsMatching(SimPi::Commands(), {"apt-get", "wget"}),
            Lines({FetchCommand("chrony.conf"), FetchCommand("gpsd"), "apt-get update",
                   "apt-get install --assume-yes chrony",
                   "apt-get install --assume-yes gpsd-clients gpsd"}));
  EXPECT_EQ(SimPi::ReadFile("/etc/chrony/chrony.conf"), Served("chrony.conf"));
  EXPECT_EQ(SimPi::ReadFile("/etc/default/gpsd"), Served("gpsd"));
  EXPECT_EQ(Main()->gpsenabled()->FillColor(), testing_support::kGreen);
}

// An install cut short once it has begun to change the system (no room for a
// file, a folder standing where a file goes) is done again by the next
// Enable, once the cause is mended: the maker's files arrive, and the staged
// choice is applied to them. The GPS-time install is remembered until its
// last file is placed: without that, the probe would find gpsd installed and
// Enable would only re-enable it, over the old files. Once it is done, Enable
// re-enables again. The power-switch install needs no record: with no parked
// script its next Enable installs anyway.
TEST_F(InstallChecksTest, AnInstallCutShortIsDoneAgainByTheNextEnable) {
  using globalproperties::workfiles::kUnfinishedGpsTimeInstall;
  const std::string device = "/dev/ttyACM0";
  struct Case {
    const char* name;
    Action action;
    std::string fault;  // sim/ctl arguments, or none
    std::string setup;  // a shell line run on the Pi before the first Enable
    std::string mend;   // a shell line run on the Pi before the second
  };
  const Case cases[] = {
      {.name = "GPS time: no room left in /etc/chrony",
       .action = Action::GpsTime,
       .fault = "nearly-full /etc/chrony",
       .setup = GrowServed("chrony.conf"),
       .mend = "rm /run/sim-mounts/full/fs.*/filler"},
      {.name = "GPS time: a folder stands where gpsd goes",
       .action = Action::GpsTime,
       .fault = {},
       .setup = "rm /etc/default/gpsd && mkdir /etc/default/gpsd",
       .mend = "rmdir /etc/default/gpsd"},
      {.name = "power switch: rc.local placed, a folder stands where switch.sh goes",
       .action = Action::PowerSwitch,
       .fault = {},
       .setup = "rm /etc/switch.sh && mkdir /etc/switch.sh",
       .mend = "rmdir /etc/switch.sh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool gps = c.action == Action::GpsTime;
    Prepare(c.action);
    // GPS time: the device choice; the power switch: the delay of 5 minutes.
    if (gps) globalproperties::WriteStagedScript(*globalproperties::GpsDeviceEditLine(device));
    const std::string staged = SimPi::ReadFile("/tmp/2.sh");
    ASSERT_EQ(SimPi::Sh(c.setup), 0);
    if (!c.fault.empty()) SimPi::Ctl(c.fault);
    globalproperties::check_status();
    Forget();

    Push(c.action);

    Lines shown = Before(c.action);
    shown.push_back("MessageBox: Error code: 92");
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(SimPi::Exists(kUnfinishedGpsTimeInstall), gps);
    EXPECT_EQ(SimPi::ReadFile("/tmp/2.sh"), staged);
    if (gps) {
      EXPECT_TRUE(globalproperties::gpsinstalled) << "the packages are in";
    }

    ASSERT_EQ(SimPi::Sh(c.mend), 0);
    Forget();

    Push(c.action);

    shown = Before(c.action);
    shown.push_back(gps ? "MsgBox: GPS Time Enabled."
                        : "MsgBox: Mausberry Enabled.  Please disable networking and reboot.");
    EXPECT_EQ(Shown(), shown);
    const Lines fetches = testing_support::CommandsMatching(SimPi::Commands(), {"wget"});
    if (gps) {
      EXPECT_EQ(fetches, Lines({FetchCommand("chrony.conf"), FetchCommand("gpsd")}));
      EXPECT_EQ(SimPi::ReadFile("/etc/chrony/chrony.conf"), Served("chrony.conf"));
      EXPECT_EQ(SimPi::ReadFile("/etc/default/gpsd"),
                Replaced(Served("gpsd"), "DEVICES=\"\"", "DEVICES=\"" + device + "\""));
    } else {
      EXPECT_EQ(fetches, Lines({FetchCommand("rc.local"), FetchCommand("switch.sh")}));
      EXPECT_EQ(SimPi::ReadFile("/etc/rc.local"), Served("rc.local"));
      EXPECT_EQ(SimPi::ReadFile("/etc/switch.sh"),
                Replaced(Served("switch.sh"), "delay=0", "delay=5"));
    }
    EXPECT_FALSE(SimPi::Exists(kUnfinishedGpsTimeInstall));
    EXPECT_FALSE(SimPi::Exists("/tmp/2.sh"));

    if (gps) {
      // Done: after a Disable, Enable re-enables and fetches nothing.
      Click(&windowKorvaneUpdater::btndisablegpstime);
      Forget();
      Push(c.action);
      EXPECT_EQ(Shown(), Lines{"MsgBox: GPS Time Enabled."});
      EXPECT_EQ(testing_support::CommandsMatching(SimPi::Commands(), {"wget", "apt-get"}), Lines{});
    }
  }
}

// What an install survives: a failed update of the package lists (those of
// the last update still serve), and a '<' within a configuration file's text.
TEST_F(InstallChecksTest, AFailedListUpdateAndMarkupInsideATextDoNotStopTheInstall) {
  Prepare(Action::GpsTime);
  ASSERT_EQ(
      SimPi::Sh(Serve("chrony.conf", "# time from the GPS <see the maker>\\nmakestep 1 -1\\n") +
                " && " + Serve("gpsd", "\\n\\t# <DEVICES> is set by the choice\\nDEVICES=\"\"\\n")),
      0);
  SimPi::Ctl("fail \"apt-get update\" 100");
  globalproperties::check_status();
  Forget();

  Push(Action::GpsTime);

  Lines shown = Before(Action::GpsTime);
  shown.push_back("MsgBox: GPS Time Enabled.");
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(SimPi::ReadFile("/etc/chrony/chrony.conf"), Served("chrony.conf"));
  EXPECT_EQ(SimPi::ReadFile("/etc/default/gpsd"), Served("gpsd"));
}

// The folder each kind of script runs in, as a command it starts finds it:
// the installs fetch into a fresh folder of their own, gone when the install
// is over; every other script, the probes, /root/init.sh and the update
// script among them, runs in the program's working directory, which stays.
TEST_F(InstallChecksTest, OnlyTheInstallsDownloadsRunInAFolderOfTheirOwn) {
  char cwd[PATH_MAX];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  const std::string own = cwd;
  const std::string record = "pwd > /run/sim/pwd";
  struct Case {
    const char* name;
    std::string setup;  // sim/ctl arguments that record the folder
    std::function<void()> act;
    bool ownFolder = false;
  };
  const std::vector<Case> cases = {
      {.name = "status refresh probe",
       .setup = "before \"systemctl status gpsd\" '" + record + "'",
       .act = [] { globalproperties::check_status(); }},
      {.name = "networking enable, /root/init.sh",
       .setup = "before init.sh '" + record + "'",
       .act = [] { Click(&windowKorvaneUpdater::btnenablenetwork); }},
      {.name = "the update script", .setup = {}, .act = [this] { Push(Action::Update); }},
      {.name = "GPS time install",
       .setup = "before \"apt-get update\" '" + record + "'",
       .act = [this] { Push(Action::GpsTime); },
       .ownFolder = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(Action::GpsTime);
    if (c.setup.empty()) {
      SimPi::WriteFile("/run/sim/www/korvaneupdates/update_korvane_new.sh",
                       "#!/bin/sh\n" + record + "\n");
    } else {
      SimPi::Ctl(c.setup);
    }
    Forget();

    c.act();

    const std::string folder = SimPi::ReadFile("/run/sim/pwd");
    ASSERT_TRUE(folder.ends_with("\n")) << folder;
    const std::string path = folder.substr(0, folder.size() - 1);
    if (c.ownFolder) {
      EXPECT_TRUE(path.starts_with("/tmp/korvane-")) << path;
      EXPECT_FALSE(SimPi::Exists(path)) << path;
    } else {
      EXPECT_EQ(path, own);
    }
  }
}

}  // namespace
