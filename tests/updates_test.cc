// The Updates window: the update check in its order and its failures, the one
// window however often it is opened, Exit and the release notes.
#include <gtkmm/window.h>

#include <optional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "dialogs/window_korvaneupdates.h"
#include "framework/date_time.h"
#include "framework/window.h"
#include "tests/support/expected.h"
#include "tests/support/korvane_test.h"
#include "tests/support/on_screen.h"
#include "tests/support/step_scripts.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

using testing_support::CommandsMatching;
using testing_support::KorvaneTest;
using testing_support::PumpPending;
using testing_support::SimPi;

// The one clock for every test here. SetUp fixes it and kConfirmation is built from it, so the
// time in the confirmation dialog matches the text expected for it.
const fw::DateTime kClock{2021, 7, 3, 14, 5, 9};
// The download lands here, in the program's /tmp. The served copy below is what the simulated web
// server hands out, and one case overwrites it to serve a failing update.
const std::string kUpdateScript = "/tmp/update_korvane_new.sh";
const std::string kServedScript = "/run/sim/www/korvaneupdates/update_korvane_new.sh";

// The internet gate's ping. Every case starts with it, even the one where the internet is down,
// because this ping is how the check finds out.
const std::string kPing = std::string("ping ") + settings::kPingHost + " -c1";
// Compared word for word with the recorded command, so any change to the wget options or to the
// host in settings must also be made here.
const std::string kDownload =
    std::string("wget -O /tmp/update_korvane_new.sh --no-check-certificate --user-agent=Mozilla ") +
    "https://" + settings::kWebHost + "/korvaneupdates/update_korvane_new.sh";

// Entries in the Ui log carry their kind as a prefix, here "MsgBox: ", so these strings are
// compared as logged, not as the bare message text.
const std::string kNotice =
    "MsgBox: Before checking for updates, verify that your time is correct also.  If it is not, "
    "please reboot once you are connected to the internet.";
const std::string kConfirmation = testing_support::TimeConfirmation(kClock);

// The step script of the update check, after its download.
const std::string kUpdateStep =
    "#!/bin/bash\n"
    "chmod +x /tmp/update_korvane_new.sh\n"
    "/tmp/update_korvane_new.sh\n";

// An update script that records its run, like the served one, but fails.
const std::string kFailingUpdate =
    "#!/bin/sh\necho update_korvane_new.sh >> /run/sim/commands.log\nexit 3\n";

class UpdatesTest : public KorvaneTest {
 protected:
  // The clock is fixed before the main window opens, so anything shown from then on reads kClock.
  void SetUp() override {
    KorvaneTest::SetUp();
    FixClock(kClock);
    OpenMain();
  }

  // Clicks the Updates window's button that shows `caption`; the window is
  // made first when none is open.
  static void Press(const std::string& caption) {
    // ASSERT_TRUE here returns only from Press, not from the calling test. After a failed click
    // the caller goes on, with the failure recorded.
    ASSERT_TRUE(testing_support::ClickButtonCaptioned(*window_korvaneupdates::Instance(), caption));
  }

  // Networking counts as up only when eth0 and wlan0 both read "up" and smbd reads "running". If
  // any one of the three is off, this returns false, which is what the cases expect after the
  // networking-off step.
  static bool NetworkingUp() {
    return SimPi::ReadFile("/run/sim/links/eth0") == "up\n" &&
           SimPi::ReadFile("/run/sim/links/wlan0") == "up\n" &&
           SimPi::ReadFile("/run/sim/services/smbd") == "running\n";
  }
};

// One case of the update check. The defaults are the well path: internet up, the confirmation
// answered with Proceed, nothing made to fail. For a case with networkingOff set, shown and
// commands are left empty here and filled in by the loop from shared pieces.
struct CheckCase {
  const char* name;
  bool internet = true;
  fw::DialogAnswer confirmation = fw::DialogAnswer::Action;
  bool downloadFails = false;
  bool updateFails = false;
  int removalFails = 0;  // the status "rm /tmp/1.sh" reports once the check began
  std::vector<std::string> shown = {};
  std::vector<std::string> commands = {};  // ping, wget, the update script, ip link
  bool networkingOff = false;
  // What "/tmp/update_korvane_new.sh" holds afterwards; nothing: absent.
  std::optional<std::string> downloaded = std::nullopt;
};

TEST_F(UpdatesTest, UpdateCheckRunsInOrderAndTurnsNetworkingOffOnlyAfterADownload) {
  const std::string served = SimPi::ReadFile(kServedScript);
  const std::vector<std::string> networkingOff = {"ip link set eth0 down",
                                                  "ip link set wlan0 down"};
  // The messages that follow a confirmed check which ran through to the networking-off step, in
  // the order they are logged.
  const std::vector<std::string> afterUpdate = {
      "MsgBox: Checking for updates..", "MsgBox: Disabling Networking..", "MsgBox: Please Reboot",
      "MsgBox: Networking Disabled."};
  // In the "update script fails" case the served script exits 3, yet its expectations match "all
  // well", so the update's own exit status does not stop networking from going off. Only a failing
  // status for the step script's run, as in the case after it, keeps networking on.
  const std::vector<CheckCase> cases = {
      {.name = "internet down",
       .internet = false,
       .shown = {testing_support::kOffline},
       .commands = {kPing},
       .downloaded = std::nullopt},
      {.name = "confirmation refused",
       .confirmation = fw::DialogAnswer::Cancel,
       .shown = {kNotice, kConfirmation},
       .commands = {kPing},
       .downloaded = std::nullopt},
      {.name = "confirmation dismissed",
       .confirmation = fw::DialogAnswer::None,
       .shown = {kNotice, kConfirmation},
       .commands = {kPing},
       .downloaded = std::nullopt},
      {.name = "download fails",
       .downloadFails = true,
       .shown = {kNotice, kConfirmation, "MsgBox: Checking for updates..",
                 "MessageBox: Error code: 8"},
       .commands = {kPing, kDownload},
       .downloaded = ""},
      {.name = "update script fails",
       .updateFails = true,
       .networkingOff = true,
       .downloaded = kFailingUpdate},
      // The update ran, but its run reports a failure: networking stays on.
      {.name = "the update's run fails",
       .removalFails = 3,
       .shown = {kNotice, kConfirmation, "MsgBox: Checking for updates..",
                 "MessageBox: Error code: 3"},
       .commands = {kPing, kDownload, "update_korvane_new.sh"},
       .downloaded = served},
      {.name = "all well", .networkingOff = true, .downloaded = served},
  };
  // Each case is taken by copy because the loop fills in its shown and commands lists below.
  for (CheckCase c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh simulated Pi, with the step scripts kept so that
    // ActionStepScripts can compare them after the press.
    SimPi::Reset();
    testing_support::KeepStepScripts();
    SimPi::Internet(c.internet);
    // The removal failure is armed only once "Checking for updates.." is shown, so the steps
    // before it run normally and the failing status lands on the run after that message. The hook
    // holds c by reference, which is why it is cleared right after the press.
    if (c.removalFails != 0) {
      Ui().whileOpen = [&c](const std::string& entry) {
        if (entry == "MsgBox: Checking for updates..") {
          testing_support::FailStepScriptRemoval(c.removalFails);
        }
      };
    }
    // A failed download still leaves an empty file, because wget -O creates its output file first;
    // so this case expects "" rather than no file.
    if (c.downloadFails) SimPi::Ctl("download-fail update_korvane_new.sh");
    if (c.updateFails) SimPi::WriteFile(kServedScript, kFailingUpdate);
    if (c.networkingOff) {
      c.shown = {kNotice, kConfirmation};
      c.shown.insert(c.shown.end(), afterUpdate.begin(), afterUpdate.end());
      c.commands = {kPing, kDownload, "update_korvane_new.sh"};
      c.commands.insert(c.commands.end(), networkingOff.begin(), networkingOff.end());
    }
    Ui().shown.clear();
    // One answer is queued, for the time confirmation, the one dialog in the expected log of every
    // case.
    Ui().dialogAnswers = {c.confirmation};

    // Taken before the press, so the check at the end can show that the press neither replaced nor
    // closed this window.
    auto updates = window_korvaneupdates::Instance();
    Press("Check for Korvane Updates");
    // Cleared before the next iteration, where c would no longer be the case the hook refers to.
    Ui().whileOpen = nullptr;

    EXPECT_EQ(Shown(), c.shown);
    // Only commands matching these four patterns are compared, in the order they ran; any other
    // command the check runs is ignored.
    EXPECT_EQ(CommandsMatching(SimPi::Commands(),
                               {"ping ", "wget ", "update_korvane_new.sh", "ip link set "}),
              c.commands);
    // The update's step script, then Disablenetworking's when it ran.
    std::vector<std::string> steps;
    // The update's step script is present whenever the download succeeded and the update ran: in
    // the networking-off cases and in the case whose run reports a failure.
    if (c.networkingOff || c.removalFails != 0) steps.push_back(kUpdateStep);
    if (c.networkingOff) steps.push_back(testing_support::kNetworkingOffScript);
    EXPECT_EQ(testing_support::ActionStepScripts(), steps);
    EXPECT_EQ(NetworkingUp(), !c.networkingOff);
    // The step script file is gone in every case, including the one whose removal reports a
    // failure.
    EXPECT_FALSE(SimPi::Exists("/tmp/1.sh"));
    // An engaged but empty value means a file of zero length, as the failed download leaves;
    // nullopt means no file at all.
    if (c.downloaded) {
      EXPECT_EQ(SimPi::ReadFile(kUpdateScript), *c.downloaded);
      if (c.networkingOff) {
        // Checked only after a full run, where the step script's chmod +x has been applied.
        EXPECT_EQ(SimPi::Sh("test -x " + kUpdateScript), 0);
      }
    } else {
      EXPECT_FALSE(SimPi::Exists(kUpdateScript));
    }
    // The check neither refreshes the status nor closes its window.
    EXPECT_EQ(fw::GetImplicitWindow(window_korvaneupdates::kQualifiedClassName), updates);
  }
}

// What another user leaves at the download's name in the shared /tmp is not
// written through: the download lands in the program's own /tmp.
TEST_F(UpdatesTest, DownloadDoesNotWriteThroughALinkLeftInItsPlace) {
  // A root file for the link to point at; it must read the same after the check.
  SimPi::WriteFile("/etc/victim", "untouched\n");
  // Another user plants a symbolic link at the download's name in the shared /tmp before the check
  // runs.
  ASSERT_EQ(SimPi::ShAsOtherUser("ln -s /etc/victim " + kUpdateScript), 0);
  Ui().dialogAnswers = {fw::DialogAnswer::Action};

  Press("Check for Korvane Updates");

  EXPECT_EQ(SimPi::ReadFile("/etc/victim"), "untouched\n");
  EXPECT_EQ(SimPi::ReadFile(kUpdateScript), SimPi::ReadFile(kServedScript));
  // Owner root, one hard link and a regular file: the download is a new file of the program's own,
  // not the link and nothing reached through it.
  EXPECT_EQ(SimPi::ShOutput("stat -c '%U %h %F' " + kUpdateScript), "root 1 regular file\n");
  ASSERT_FALSE(Shown().empty());
  // The last message shows that the check ran to its end rather than stopping at the link.
  EXPECT_EQ(Shown().back(), "MsgBox: Networking Disabled.");
}

TEST_F(UpdatesTest, MainWindowShowsTheOneUpdatesWindowAfterARefreshEachTime) {
  auto main = windowKorvaneUpdater::Instance();
  ASSERT_TRUE(main->btncheckforupdates()->Push());
  fw::Window* first = fw::GetImplicitWindow(window_korvaneupdates::kQualifiedClassName);
  ASSERT_NE(first, nullptr);
  // The second press comes while the first Updates window is still open.
  ASSERT_TRUE(main->btncheckforupdates()->Push());
  // Lets any queued work from the presses run before the windows are counted.
  PumpPending();

  EXPECT_EQ(fw::GetImplicitWindow(window_korvaneupdates::kQualifiedClassName), first);
  EXPECT_EQ(window_korvaneupdates::Instance(), first);
  // The main window plus the one Updates window.
  EXPECT_EQ(fw::OpenWindowCount(), 2);
  EXPECT_TRUE(first->Native().get_visible());
  EXPECT_EQ(CommandsMatching(SimPi::Commands(), {"ping "}),
            std::vector<std::string>(2, kPing));  // one refresh per press
  EXPECT_TRUE(Shown().empty());
}

// The refresh comes first: a message it shows is read before the Updates
// window is made.
TEST_F(UpdatesTest, RefreshIsOverBeforeTheUpdatesWindowIsMade) {
  // No Updates window exists yet, so the hook below can tell whether the press made one before the
  // message.
  ASSERT_EQ(fw::GetImplicitWindow(window_korvaneupdates::kQualifiedClassName), nullptr);
  // Online while the hotspot serves: the refresh shows a message.
  SimPi::Service("hostapd", "running");
  SimPi::Service("dnsmasq", "running");
  std::optional<bool> madeAtMessage;
  // Records, at the moment a message is shown, whether the Updates window exists. If no message is
  // shown it stays empty, which the check on madeAtMessage also catches.
  Ui().whileOpen = [&](const std::string&) {
    madeAtMessage = fw::GetImplicitWindow(window_korvaneupdates::kQualifiedClassName) != nullptr;
  };

  ASSERT_TRUE(windowKorvaneUpdater::Instance()->btncheckforupdates()->Push());

  EXPECT_EQ(Shown(), std::vector<std::string>{testing_support::kConfused});
  EXPECT_EQ(madeAtMessage, false);
  EXPECT_NE(fw::GetImplicitWindow(window_korvaneupdates::kQualifiedClassName), nullptr);
}

TEST_F(UpdatesTest, ExitClosesTheUpdatesWindowOnly) {
  auto main = windowKorvaneUpdater::Instance();
  ASSERT_TRUE(main->btncheckforupdates()->Push());

  // Presses Exit on the Updates window that the press above opened.
  Press("Exit");
  PumpPending();

  EXPECT_EQ(fw::GetImplicitWindow(window_korvaneupdates::kQualifiedClassName), nullptr);
  EXPECT_EQ(fw::GetImplicitWindow(windowKorvaneUpdater::kQualifiedClassName), main);
  // Closing the Updates window leaves the main window open.
  EXPECT_FALSE(main->IsClosed());
  EXPECT_EQ(fw::OpenWindowCount(), 1);

  // The next press opens a new Updates window.
  ASSERT_TRUE(main->btncheckforupdates()->Push());
  EXPECT_NE(fw::GetImplicitWindow(window_korvaneupdates::kQualifiedClassName), nullptr);
  EXPECT_EQ(fw::OpenWindowCount(), 2);
}

TEST_F(UpdatesTest, ReleaseNotesAreRestoredAndOpenedWithoutARefresh) {
  // The release notes are restored from the .bak copy. The live file is overwritten first so that
  // the restore can be seen.
  const std::string saved = SimPi::ReadFile("/etc/korvane/release_notes.txt.bak");
  SimPi::WriteFile("/etc/korvane/release_notes.txt", "scribbled over\n");

  Press("Current Release Notes");

  EXPECT_EQ(SimPi::ReadFile("/etc/korvane/release_notes.txt"), saved);
  // Opening the notes runs only the editor: no ping, so no status refresh follows.
  EXPECT_EQ(SimPi::Commands(), std::vector<std::string>{"leafpad /etc/korvane/release_notes.txt"});
  EXPECT_TRUE(Shown().empty());
}

// Whatever its button does, the Updates window runs no status refresh after
// it: no service is asked for its state, and only the update check's own
// internet gate pings.
TEST_F(UpdatesTest, NoStatusRefreshFollowsAnyOfItsButtons) {
  struct Case {
    const char* caption;
    // How many pings each button's press may cause; only the update check's internet gate pings.
    int pings;
  };
  for (const Case& c :
       {Case{"Check for Korvane Updates", 1}, Case{"Current Release Notes", 0}, Case{"Exit", 0}}) {
    SCOPED_TRACE(c.caption);
    SimPi::Reset();
    // The window is made and the command log cleared before the press, so commands from making the
    // window are not counted.
    window_korvaneupdates::Instance();
    SimPi::ClearCommands();
    // Proceed answers the update check's confirmation, so that check runs its full course.
    Ui().dialogAnswers = {fw::DialogAnswer::Action};

    Press(c.caption);
    PumpPending();

    // A status refresh would show up as a systemctl status query, and none may be recorded for any
    // button.
    EXPECT_EQ(CommandsMatching(SimPi::Commands(), {"systemctl status"}),
              std::vector<std::string>{});
    EXPECT_EQ(testing_support::Pings(SimPi::Commands()), c.pings);
  }
}

// One expected button. The accessor is a pointer to a member function, so each row can check that
// the accessor and ControlByName give the same button.
struct ButtonRow {
  const char* name;
  fw::PushButton* (window_korvaneupdates::*accessor)();
  const char* caption;
  int top, tabIndex;
};

// Checks the window against its design: its properties, the order its controls were made in, and
// each button's caption, place, size and flags.
TEST_F(UpdatesTest, WindowIsBuiltAsDesigned) {
  auto updates = window_korvaneupdates::Instance();
  const fw::WindowProperties& p = updates->Properties();
  EXPECT_EQ(p.Title, "Updates");
  EXPECT_EQ(p.Width, 225);
  EXPECT_EQ(p.Height, 146);
  EXPECT_EQ(p.Type, 1);
  EXPECT_EQ(p.DefaultLocation, 1);
  EXPECT_TRUE(p.HasCloseButton);
  EXPECT_FALSE(p.HasMinimizeButton || p.HasMaximizeButton || p.HasFullScreenButton);
  EXPECT_FALSE(p.Resizeable || p.HasBackgroundColor);
  EXPECT_TRUE(updates->IsEventImplemented("Layout"));
  EXPECT_FALSE(updates->IsEventImplemented("Open"));

  const std::vector<ButtonRow> rows = {
      {.name = "btncheckforupdates",
       .accessor = &window_korvaneupdates::btncheckforupdates,
       .caption = "Check for Korvane Updates",
       .top = 13,
       .tabIndex = 0},
      {.name = "btnreleasenotes",
       .accessor = &window_korvaneupdates::btnreleasenotes,
       .caption = "Current Release Notes",
       .top = 58,
       .tabIndex = 1},
      {.name = "btnexit",
       .accessor = &window_korvaneupdates::btnexit,
       .caption = "Exit",
       .top = 103,
       .tabIndex = 2},
  };
  std::vector<std::string> order;
  // Controls() lists the controls in creation order, and the Updates window has exactly these
  // three.
  for (fw::Control* control : updates->Controls()) order.push_back(control->Name());
  EXPECT_EQ(order, (std::vector<std::string>{"btncheckforupdates", "btnreleasenotes", "btnexit"}));
  for (const ButtonRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Calls the row's accessor on the window through the member pointer.
    fw::PushButton* button = ((*updates).*row.accessor)();
    EXPECT_EQ(button, updates->ControlByName(row.name));
    EXPECT_EQ(button->Caption(), row.caption);
    EXPECT_EQ(button->Left(), 20);
    EXPECT_EQ(button->Top(), row.top);
    EXPECT_EQ(button->Width(), 185);
    EXPECT_EQ(button->Height(), 33);
    EXPECT_EQ(button->TabIndex(), row.tabIndex);
    EXPECT_TRUE(button->Default());
    EXPECT_FALSE(button->Cancel());
    EXPECT_TRUE(button->Enabled());
  }
}

}  // namespace
