// The Select GPS and Select Shutdown Delay windows and the choice they stage
// in "/tmp/2.sh", run against the simulated Pi: the USB device scan, what is
// staged for each choice or typed text (and that running it does exactly
// that), the check an enable makes before it runs the staged script, and
// which choice wins.
#include <gtkmm.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/KorvaneUpdaterApp.h"
#include "core/globalproperties.h"
#include "core/pending_choice.h"
#include "dialogs/window_select_mousedelay.h"
#include "dialogs/window_select_usb_gps.h"
#include "framework/dialogs.h"
#include "framework/window.h"
#include "tests/support/expected.h"
#include "tests/support/korvane_test.h"
#include "tests/support/step_scripts.h"
#include "tests/support/without_permission_override.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

using testing_support::PumpUntil;
using testing_support::SimPi;
using W = windowKorvaneUpdater;
using Gps = window_select_usb_gps;
using Delay = window_select_mousedelay;

// The row the simulated Pi's default USB devices give: the node path under /dev, then " - ", then
// the device's serial.
const std::string kReceiverRow =
    "/dev/ttyACM0 - u-blox_AG_-_www.u-blox.com_u-blox_7_-_GPS_GNSS_Receiver";
// Shown() entries carry the dialog kind they were told through, so this "MsgBox:" text differs
// from the "MessageBox:" texts below.
const std::string kEnabled = "MsgBox: GPS Time Enabled.";
// Built from the program's own constant, so this expectation follows any change to that text.
const std::string kDiscarded =
    std::string("MessageBox: ") + globalproperties::kPendingChoiceDiscarded;

// Finds the window only if it is open already; unlike Instance(), which Choose and the design test
// use to make one, it yields null once the window has closed.
template <class Win>
Win* OpenWindow() {
  return static_cast<Win*>(fw::GetImplicitWindow(Win::kQualifiedClassName));
}

// Sorted, so a comparison does not depend on the order of the scan; ListedRows below keeps the
// list's order.
std::vector<std::string> Rows(fw::ComboBox& list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list.RowCount(); ++i) rows.push_back(list.RowAt(i));
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The rows in the order in which `find` lists the devices' nodes, as the
// scan must keep them.
std::vector<std::string> InFindOrder(std::vector<std::string> rows) {
  // Each device node appears in the listing as a line ending "/<node>/dev", in the order find
  // visits them.
  const std::string listing = SimPi::ShOutput("find /sys/bus/usb/devices/usb*/ -name dev");
  auto at = [&](const std::string& row) {
    // The node sits between "/dev/" and " - ": for kReceiverRow, find(" - ") is 12, so substr(5,
    // 7) gives "ttyACM0". A node missing from the listing gets npos and sorts last.
    const std::string node = row.substr(std::string("/dev/").size(), row.find(" - ") - 5);
    return listing.find("/" + node + "/dev\n");
  };
  // Orders the expected rows by where their nodes stand in the listing, not by their text.
  std::sort(rows.begin(), rows.end(),
            [&](const std::string& a, const std::string& b) { return at(a) < at(b); });
  return rows;
}

// The rows as the list holds them.
std::vector<std::string> ListedRows(fw::ComboBox& list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list.RowCount(); ++i) rows.push_back(list.RowAt(i));
  return rows;
}

// The exact text the scan writes to /tmp/1.sh. Each device runs in its own subshell, so its "exit"
// skips only that device: bus/ nodes and devices without ID_SERIAL print nothing. Every other
// device prints a row "/dev/<name> - <serial>".
const char* const kScanScript =
    "#!/bin/bash\n"
    "for sysdevpath in $(find /sys/bus/usb/devices/usb*/ -name dev); do\n"
    "(\n"
    "syspath=\"${sysdevpath%/dev}\"\n"
    "devname=\"$(udevadm info -q name -p $syspath)\"\n"
    "[[ \"$devname\" == \"bus/\"* ]] && exit\n"
    "eval \"$(udevadm info -q property --export -p $syspath)\"\n"
    "[[ -z \"$ID_SERIAL\" ]] && exit\n"
    "echo \"/dev/$devname - $ID_SERIAL\"\n"
    ")\n"
    "done\n";

// Only the owner's execute bit counts. stat follows a symlink, and a missing file gives false.
bool Executable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IXUSR) != 0;
}

// The text with its assignment line, the one line that begins with `key`,
// replaced by `line`: all that the staged sed edit may change in a file whose
// only line holding `key` is its assignment.
std::string WithAssignment(const std::string& text, const std::string& key,
                           const std::string& line) {
  // rfind(key, 0) == 0 tests whether the text starts with key; otherwise the first line starting
  // with key is found after a newline.
  const std::string::size_type at = text.rfind(key, 0) == 0 ? 0 : text.find("\n" + key);
  if (at == std::string::npos) {
    // Marks the case failed but goes on, and returns the text unchanged so the caller's comparison
    // fails as well.
    ADD_FAILURE() << "no line begins with " << key;
    return text;
  }
  // Skips the newline that was found, so the replacement starts at the line itself.
  const std::string::size_type begin = at == 0 ? 0 : at + 1;
  // If the line is the last one and has no newline, find gives npos and the end is the text's
  // size. Example: "a=1\nDEVICES=\"x\"\nb=2" with key "DEVICES=" gives begin 4 and end 16, and the
  // result is "a=1\n" + line + "\nb=2".
  const std::string::size_type end = std::min(text.find('\n', begin), text.size());
  return text.substr(0, begin) + line + text.substr(end);
}

// A choice made in a selection window: the text in its box, then SELECT.
template <class Win>
void Choose(const std::string& text) {
  // Instance() makes the window if none is open. The ASSERT below returns only from Choose, so the
  // calling test goes on after a failed push.
  auto window = Win::Instance();
  window->devicelist()->SetText(text);
  ASSERT_TRUE(window->btnselect()->Push());
}

// Each test starts from FreshMain(); only the style sheet comes from the suite's one-time set-up.
class SelectionTest : public testing_support::KorvaneTest {
 protected:
  // The style sheet, as start-up installs it before any window exists.
  static void SetUpTestSuite() {
    // The app lives only for this call; the comment above says what its Event_Open leaves
    // installed.
    KorvaneUpdaterApp app;
    app.Event_Open();
  }
};

TEST_F(SelectionTest, DeviceScanListsDevicesWithASerialButNoInputDevices) {
  struct Case {
    const char* name;
    std::vector<std::string> usb;  // "usb add" arguments after "usb clear"; none: the default's
    std::vector<std::string> rows;
    // The scan's step-script removal is made to fail with this status; 0 means no failure is
    // injected.
    int removalFails = 0;  // the status the scan's run ends with
  };
  const std::vector<Case> cases = {
      {.name = "receiver on ttyACM0, keyboard on input/event0", .usb = {}, .rows = {kReceiverRow}},
      {.name = "serials holding input in any case, a device without serial",
       .usb = {"ttyUSB0 Prolific_INPUT_Bridge", "ttyUSB1 ch340_input",
               "ttyUSB2 Garmin_InPuT_Adapter", "ttyUSB3", "ttyUSB4 Garmin_GPS_18x"},
       .rows = {"/dev/ttyUSB4 - Garmin_GPS_18x"}},
      {.name = "no device with a serial", .usb = {"ttyUSB3"}, .rows = {}},
      {.name = "in the order find lists them, not sorted",
       .usb = {"ttyUSB2 Beta_GPS", "ttyUSB3 Gamma_GPS", "ttyUSB1 Alpha_GPS"},
       .rows = {"/dev/ttyUSB1 - Alpha_GPS", "/dev/ttyUSB2 - Beta_GPS", "/dev/ttyUSB3 - Gamma_GPS"}},
      {.name = "a scan whose run fails: reported, and the list filled all the same",
       .usb = {},
       .rows = {kReceiverRow},
       .removalFails = 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh main window per case, so no window, list or message carries over from the previous
    // case.
    W& main = FreshMain();
    // With no "usb" entries the simulated Pi keeps its default devices. An entry with a node but
    // no serial adds a device without ID_SERIAL.
    if (!c.usb.empty()) {
      SimPi::Ctl("usb clear");
      for (const std::string& device : c.usb) SimPi::Ctl("usb add " + device);
    }
    // Keeps the removed step scripts, so FirstRemovedStepScript can return the scan's text after
    // /tmp/1.sh is gone.
    testing_support::KeepStepScripts();
    if (c.removalFails) {
      testing_support::FailStepScriptRemoval(c.removalFails);
      // Only the scan's run fails: the fault ends when its list is removed.
      SimPi::Ctl("before \"rm /tmp/devicelist.txt\" '" + std::string(KORVANE_SOURCE_DIR) +
                 "/sim/ctl fail \"rm /tmp/1.sh\" 0'");
    }

    ASSERT_TRUE(main.btn_configgps()->Push());

    Gps* window = OpenWindow<Gps>();
    ASSERT_NE(window, nullptr);
    // GTK maps a window asynchronously, so the loop pumps until it is shown before its list is
    // read.
    EXPECT_TRUE(PumpUntil([&] { return window->Native().get_mapped(); }));
    // The raw bus nodes (hubs and devices, all with serials) never show.
    EXPECT_EQ(ListedRows(*window->devicelist()), InFindOrder(c.rows));
    // The failing status is told as "Error code: <status>", e.g. 5 gives "MessageBox: Error code:
    // 5", while the rows above are checked for this case too.
    EXPECT_EQ(Shown(), c.removalFails ? std::vector<std::string>{"MessageBox: Error code: " +
                                                                 std::to_string(c.removalFails)}
                                      : std::vector<std::string>{});
    // The scan must write exactly kScanScript.
    EXPECT_EQ(testing_support::FirstRemovedStepScript(), kScanScript);
    // The list and the script are both removed, even in the case whose run fails.
    EXPECT_FALSE(SimPi::Exists("/tmp/devicelist.txt"));
    EXPECT_FALSE(SimPi::Exists("/tmp/1.sh"));
  }
}

// A device list that cannot be read: the error is told, and the list is
// removed all the same.
TEST_F(SelectionTest, AnUnreadableDeviceListIsToldAndRemovedAllTheSame) {
  W& main = FreshMain();
  // Once the scan has written the list, the hook makes it unreadable just before the script is
  // removed, so the read that follows fails.
  SimPi::Ctl("before \"rm /tmp/1.sh\" \"chmod 000 /tmp/devicelist.txt\"");
  {
    // Scoped to the push alone, so the mode 000 is enforced only while the program reads the list.
    const testing_support::WithoutPermissionOverride noOverride;
    ASSERT_TRUE(main.btn_configgps()->Push());
  }

  EXPECT_EQ(Shown(), std::vector<std::string>{"MessageBox: An exception of class IOException was "
                                              "not handled: Could not open /tmp/devicelist.txt: "
                                              "Permission denied"});
  // The removal still happens after the failed read.
  EXPECT_FALSE(SimPi::Exists("/tmp/devicelist.txt"));
}

// "C" refreshes the status, then shows its window: the GPS list is filled
// before the refresh, the delay window made only after it, and a window that
// is open already comes to the front only once the refresh is over.
TEST_F(SelectionTest, ConfigButtonRefreshesTheStatusThenShowsItsWindow) {
  struct Case {
    const char* name;
    std::function<fw::PushButton*(W&)> button;
    std::function<fw::Window*()> window;
    // Whether the window already exists while the refresh's message is open.
    bool madeBeforeRefresh;
  };
  const std::vector<Case> cases = {
      {.name = "Select GPS",
       .button = [](W& main) { return main.btn_configgps(); },
       .window = [] { return OpenWindow<Gps>(); },
       .madeBeforeRefresh = true},
      {.name = "Select Shutdown Delay",
       .button = [](W& main) { return main.btn_configdelay(); },
       .window = [] { return OpenWindow<Delay>(); },
       .madeBeforeRefresh = false},
  };
  // Whether the window has the keyboard focus, once the X server has told.
  auto active = [](fw::Window* window) {
    // Waits until the X server has answered, then pumps briefly, so a change of focus has reached
    // GTK before is_active is read.
    gdk_display_sync(gdk_display_get_default());
    testing_support::PumpPending(std::chrono::milliseconds(20));
    return window && window->Native().is_active();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W& main = FreshMain();
    // Online while the hotspot serves: the refresh shows a message.
    SimPi::Service("hostapd", "running");
    SimPi::Service("dnsmasq", "running");
    const std::string confused = testing_support::kConfused;
    bool existed = false;
    std::vector<std::string> rows;
    // Runs while the refresh's message is open. It records whether the window exists then and, for
    // GPS, which rows it already lists.
    Ui().whileOpen = [&](const std::string&) {
      fw::Window* window = c.window();
      existed = window != nullptr;
      // The delay window fails this cast, so its rows stay empty.
      if (auto* gps = dynamic_cast<Gps*>(window)) rows = ListedRows(*gps->devicelist());
    };

    ASSERT_TRUE(c.button(main)->Push());

    EXPECT_EQ(Shown(), std::vector<std::string>{confused});
    EXPECT_EQ(existed, c.madeBeforeRefresh);
    EXPECT_EQ(rows, c.madeBeforeRefresh ? std::vector<std::string>{kReceiverRow}
                                        : std::vector<std::string>{});
    ASSERT_NE(c.window(), nullptr);

    // Again, with the window open behind the main window.
    main.Show();
    ASSERT_TRUE(PumpUntil([&] { return active(&main); }));
    // Starts true, so the check below also fails if the hook never runs.
    bool activeAtRefresh = true;
    Ui().whileOpen = [&](const std::string&) { activeAtRefresh = active(c.window()); };

    ASSERT_TRUE(c.button(main)->Push());

    // The window must not have the focus while the refresh is still telling its message.
    EXPECT_FALSE(activeAtRefresh);
    EXPECT_TRUE(PumpUntil([&] { return active(c.window()); }));
  }
}

TEST_F(SelectionTest, SecondScanRefillsTheOpenWindowAndAListedDeviceStagesItsPath) {
  W& main = FreshMain();
  ASSERT_TRUE(main.btn_configgps()->Push());
  Gps* window = OpenWindow<Gps>();
  ASSERT_NE(window, nullptr);
  // Text typed into the box before a second scan fills the same window.
  window->devicelist()->SetText("typed meanwhile");

  SimPi::Ctl("usb add ttyUSB4 Garmin_GPS_18x");
  ASSERT_TRUE(main.btn_configgps()->Push());
  // The second push reuses the open window: the main window and this one make 2.
  EXPECT_EQ(OpenWindow<Gps>(), window);
  EXPECT_EQ(fw::OpenWindowCount(), 2);
  const std::vector<std::string> both = {kReceiverRow, "/dev/ttyUSB4 - Garmin_GPS_18x"};
  EXPECT_EQ(Rows(*window->devicelist()), both);

  // The list's order may differ from Rows' sorted order, so the receiver's index is looked up.
  for (int i = 0; i < window->devicelist()->RowCount(); ++i) {
    if (window->devicelist()->RowAt(i) == kReceiverRow) window->devicelist()->SetListIndex(i);
  }
  ASSERT_TRUE(window->btnselect()->Push());

  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(OpenWindow<Gps>(), nullptr);
  // Only the node before " - " is staged, with its slashes escaped for sed's s/// replacement.
  EXPECT_EQ(SimPi::ReadFile("/tmp/2.sh"),
            "#!/bin/bash\n"
            "sed -i -r 's/DEVICES=.*/DEVICES=\"\\/dev\\/ttyACM0\"/g' /etc/default/gpsd\n");
  EXPECT_TRUE(Executable("/tmp/2.sh"));
  // gpslocation holds the node in its sed-escaped form.
  EXPECT_EQ(globalproperties::gpslocation, "\\/dev\\/ttyACM0");

  // Closed, the next "C" makes a new window and fills it.
  testing_support::PumpPending();
  ASSERT_TRUE(main.btn_configgps()->Push());
  Gps* again = OpenWindow<Gps>();
  ASSERT_NE(again, nullptr);
  // The new window is filled by the scan with both devices again.
  EXPECT_FALSE(again->IsClosed());
  EXPECT_EQ(Rows(*again->devicelist()), both);
}

TEST_F(SelectionTest, EachChoiceStagesExactlyItsEditAndNothingElseRuns) {
  enum Kind { Device, Minutes };
  struct Case {
    const char* name;
    Kind window;
    std::string text;  // what the box holds at SELECT
    // A device's staged edit line (a delay's is built from its value); none:
    // nothing is staged.
    std::string line = {};
    std::string value = {};  // the value the edit puts in place
    // 0 lets the chmod succeed.
    int chmodFails = 0;      // the status "chmod +x /tmp/2.sh" reports
  };
  const std::string refused = "MessageBox: " + std::string(Gps::kDeviceRefused);
  const std::string duh = "MsgBox: You need to select a number, duh!";
  // A device's value is the text before its first hyphen less that text's last character, which is
  // normally the space of " - ". For example, "/dev/ttyACM0 - u-blox_7" gives "/dev/ttyACM0", and
  // "/dev/serial/by-id/usb-x - y" gives "/dev/serial/b". Text without a hyphen gives "". In the
  // edit, & and / get a backslash, and ' becomes '\'' to leave and re-enter the shell quotes. A
  // double quote, $, backtick, backslash, tab or newline gets no line at all, and the choice is
  // refused.
  const std::vector<Case> cases = {
      {.name = "listed device",
       .window = Device,
       .text = "/dev/ttyACM0 - u-blox_7",
       .line = R"(sed -i -r 's/DEVICES=.*/DEVICES="\/dev\/ttyACM0"/g' /etc/default/gpsd)",
       .value = "/dev/ttyACM0"},
      {.name = "hyphen in the node name",
       .window = Device,
       .text = "/dev/serial/by-id/usb-x - y",
       .line = R"(sed -i -r 's/DEVICES=.*/DEVICES="\/dev\/serial\/b"/g' /etc/default/gpsd)",
       .value = "/dev/serial/b"},
      {.name = "no hyphen",
       .window = Device,
       .text = "/dev/ttyUSB0",
       .line = R"(sed -i -r 's/DEVICES=.*/DEVICES=""/g' /etc/default/gpsd)"},
      {.name = "empty box",
       .window = Device,
       .text = "",
       .line = R"(sed -i -r 's/DEVICES=.*/DEVICES=""/g' /etc/default/gpsd)"},
      {.name = "ampersand and slash",
       .window = Device,
       .text = "a&b/c - z",
       .line = R"(sed -i -r 's/DEVICES=.*/DEVICES="a\&b\/c"/g' /etc/default/gpsd)",
       .value = "a&b/c"},
      {.name = "single quotes",
       .window = Device,
       .text = "x'; touch /tmp/canary; ' - z",
       .line =
           R"(sed -i -r 's/DEVICES=.*/DEVICES="x'\''; touch \/tmp\/canary; '\''"/g' /etc/default/gpsd)",
       .value = "x'; touch /tmp/canary; '"},
      {.name = "sed command after the delimiter",
       .window = Device,
       .text = "x/g;e touch /tmp/canary;s/y/ - z",
       .line =
           R"(sed -i -r 's/DEVICES=.*/DEVICES="x\/g;e touch \/tmp\/canary;s\/y\/"/g' /etc/default/gpsd)",
       .value = "x/g;e touch /tmp/canary;s/y/"},
      {.name = "shell operators",
       .window = Device,
       .text = "|| touch /tmp/canary #; - z",
       .line =
           R"(sed -i -r 's/DEVICES=.*/DEVICES="|| touch \/tmp\/canary #;"/g' /etc/default/gpsd)",
       .value = "|| touch /tmp/canary #;"},
      {.name = "double quote", .window = Device, .text = "x\"; touch /tmp/canary; \" - z"},
      {.name = "command substitution", .window = Device, .text = "$(touch /tmp/canary) - z"},
      {.name = "backticks", .window = Device, .text = "`touch /tmp/canary` - z"},
      {.name = "backslash", .window = Device, .text = "\\1\\n - z"},
      {.name = "tab", .window = Device, .text = "a\tb - z"},
      {.name = "line break", .window = Device, .text = "a\ntouch /tmp/canary - z"},
      {.name = "prompt row", .window = Minutes, .text = "Select a Delay in Minutes"},
      {.name = "row 3", .window = Minutes, .text = "3", .value = "3"},
      {.name = "2.5 truncates", .window = Minutes, .text = "2.5", .value = "2"},
      {.name = "0.5 passes and truncates", .window = Minutes, .text = "0.5", .value = "0"},
      {.name = "too large", .window = Minutes, .text = "99999999999", .value = "2147483647"},
      {.name = "only the leading number counts",
       .window = Minutes,
       .text = "4; touch /tmp/canary",
       .value = "4"},
      {.name = "zero", .window = Minutes, .text = "0"},
      {.name = "negative", .window = Minutes, .text = "-1"},
      {.name = "empty", .window = Minutes, .text = ""},
      {.name = "no number", .window = Minutes, .text = "abc"},
      {.name = "listed device, chmod fails",
       .window = Device,
       .text = "/dev/ttyACM0 - u-blox_7",
       .line = R"(sed -i -r 's/DEVICES=.*/DEVICES="\/dev\/ttyACM0"/g' /etc/default/gpsd)",
       .value = "/dev/ttyACM0",
       .chmodFails = 9},
      {.name = "row 3, chmod fails", .window = Minutes, .text = "3", .value = "3", .chmodFails = 9},
  };
  // The pristine files are read once and written back before every case, so each case edits the
  // same originals.
  FreshMain();
  const std::string gpsd = SimPi::ReadFile("/etc/default/gpsd");
  const std::string switchScript = SimPi::ReadFile("/etc/switch.sh");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the staged script and the canary left by any earlier case.
    ASSERT_EQ(SimPi::Sh("rm -rf /tmp/2.sh /tmp/canary"), 0);
    SimPi::WriteFile("/etc/default/gpsd", gpsd);
    SimPi::WriteFile("/etc/switch.sh", switchScript);
    Ui().shown.clear();
    // -1 is a value no case produces, so the checks on mousedelay see what this choice set.
    globalproperties::mousedelay = -1;
    SimPi::Ctl("fail \"chmod +x /tmp/2.sh\" " + std::to_string(c.chmodFails));

    if (c.window == Device) {
      Choose<Gps>(c.text);
    } else {
      Choose<Delay>(c.text);
    }

    // A delay's line is built from its value. A refused delay has no value, so its line stays
    // empty, like a refused device's.
    const std::string line = c.window == Minutes && !c.value.empty()
                                 ? "sed -i -r 's/delay=.*/delay=" + c.value + "/g' /etc/switch.sh"
                                 : c.line;
    if (line.empty()) {
      EXPECT_EQ(Shown(), std::vector<std::string>({c.window == Device ? refused : duh}));
      EXPECT_FALSE(SimPi::Exists("/tmp/2.sh"));
      if (c.window == Device) {
        // Left open, so that the text can be put right.
        EXPECT_NE(OpenWindow<Gps>(), nullptr);
        // Closed here, so that OpenWindowCount below counts only the main window in the next case.
        OpenWindow<Gps>()->Close();
      } else {
        EXPECT_EQ(OpenWindow<Delay>(), nullptr);
        // A refused delay still sets mousedelay to 0, and the window closes.
        EXPECT_EQ(globalproperties::mousedelay, 0);
      }
      continue;
    }
    // A failing chmod is reported; the window closes all the same.
    EXPECT_EQ(Shown(), c.chmodFails ? std::vector<std::string>{"MessageBox: Error code: " +
                                                               std::to_string(c.chmodFails)}
                                    : std::vector<std::string>{});
    EXPECT_EQ(fw::OpenWindowCount(), 1);
    EXPECT_EQ(SimPi::ReadFile("/tmp/2.sh"), "#!/bin/bash\n" + line + "\n");
    ASSERT_TRUE(Executable("/tmp/2.sh"));

    // Run as the next enable runs it: only the assignment changes.
    EXPECT_EQ(SimPi::Sh("/tmp/2.sh"), 0);
    if (c.window == Device) {
      EXPECT_EQ(SimPi::ReadFile("/etc/default/gpsd"),
                WithAssignment(gpsd, "DEVICES=", "DEVICES=\"" + c.value + "\""));
      // gpsd's start-up sources the file: the value is the text, nothing runs.
      EXPECT_EQ(SimPi::ShOutput(". /etc/default/gpsd && printf '%s' \"$DEVICES\""), c.value);
    } else {
      EXPECT_EQ(SimPi::ReadFile("/etc/switch.sh"),
                WithAssignment(switchScript, "delay=", "delay=" + c.value));
      // Matches the staged value, e.g. "99999999999" gives 2147483647 and "2.5" gives 2.
      EXPECT_EQ(std::to_string(globalproperties::mousedelay), c.value);
    }
    // No case, whether staged, run or refused, may create the canary.
    EXPECT_FALSE(SimPi::Exists("/tmp/canary"));
  }
  // A NUL can never come from the box, but is refused all the same.
  EXPECT_FALSE(globalproperties::GpsDeviceEditLine(std::string("a\0b", 3)));
}

// SELECT stages the choice (or refuses it) and closes its window: no status
// refresh follows, whatever the outcome.
TEST_F(SelectionTest, NoStatusRefreshFollowsSelect) {
  struct Case {
    const char* name;
    std::function<fw::PushButton*(W&)> button;
    std::function<void()> select;
    std::string shown = {};  // what SELECT tells, if anything
  };
  const std::vector<Case> cases = {
      {.name = "Select GPS, the listed receiver",
       .button = [](W& main) { return main.btn_configgps(); },
       .select = [] { Choose<Gps>(kReceiverRow); }},
      {.name = "Select Shutdown Delay, row 3",
       .button = [](W& main) { return main.btn_configdelay(); },
       .select = [] { Choose<Delay>("3"); }},
      {.name = "Select Shutdown Delay, the prompt row",
       .button = [](W& main) { return main.btn_configdelay(); },
       .select = [] { Choose<Delay>("Select a Delay in Minutes"); },
       .shown = "MsgBox: You need to select a number, duh!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W& main = FreshMain();
    ASSERT_TRUE(c.button(main)->Push());
    // Drops the commands of the opening push, so only those from SELECT on are checked.
    SimPi::ClearCommands();
    Ui().shown.clear();

    c.select();
    // Gives any deferred work from SELECT its turn before the checks.
    testing_support::PumpPending();

    EXPECT_EQ(Shown(),
              c.shown.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.shown});
    // Every refresh asks systemctl for the services' state and pings.
    EXPECT_EQ(testing_support::CommandsMatching(SimPi::Commands(), {"systemctl status", "ping"}),
              std::vector<std::string>{});
  }
}

TEST_F(SelectionTest, EnableRunsOnlyTheProgramsOwnStagedScript) {
  // The same script that Choose<Delay>("7") stages, so a planted copy differs only in where it
  // came from.
  const std::string delay7 = "#!/bin/bash\nsed -i -r 's/delay=.*/delay=7/g' /etc/switch.sh\n";
  // Puts the content at "/tmp/2.sh" as root, then runs the command on it.
  auto planted = [](const std::string& content, const std::string& command) {
    // Wrapped in std::function so the cases can hold these and the shell stages alike. Its ASSERT
    // returns only from the lambda.
    return std::function<void()>([=] {
      SimPi::WriteFile("/tmp/planted", content);
      ASSERT_EQ(SimPi::Sh("mv /tmp/planted /tmp/2.sh && " + command), 0) << command;
    });
  };
  auto shell = [](const std::string& command) {
    return std::function<void()>([=] { ASSERT_EQ(SimPi::Sh(command), 0) << command; });
  };
  // Skipped: nothing is staged. Runs: the script is applied. Discarded: the script is removed
  // unrun, with kDiscarded told first.
  enum Outcome { Skipped, Runs, Discarded };
  struct Case {
    const char* name;
    std::function<void()> stage;
    Outcome outcome;
    const char* survivor = "";  // what must outlive the discarding; empty: nothing
  };
  // Each discarded case departs from the program's own script in one way: the owner, group or
  // other write bits, a symlink, a second hard link, extra content, a sed "e" command hidden
  // across a line break, a FIFO, or a directory.
  const std::vector<Case> cases = {
      {.name = "nothing staged", .stage = [] {}, .outcome = Skipped},
      {.name = "the program's own", .stage = [] { Choose<Delay>("7"); }, .outcome = Runs},
      {.name = "another user's",
       .stage = planted(delay7, "chmod 755 /tmp/2.sh && chown 65534:65534 /tmp/2.sh"),
       .outcome = Discarded},
      {.name = "root's, writable by others",
       .stage = planted(delay7, "chmod 777 /tmp/2.sh"),
       .outcome = Discarded},
      {.name = "root's, writable by its group",
       .stage = planted(delay7, "chmod 770 /tmp/2.sh"),
       .outcome = Discarded},
      {.name = "a symlink to root's own",
       .stage = planted(delay7,
                        "chmod 700 /tmp/2.sh && mv /tmp/2.sh /root/staged.sh && "
                        "ln -s /root/staged.sh /tmp/2.sh"),
       .outcome = Discarded,
       .survivor = "/root/staged.sh"},
      {.name = "two links",
       .stage = planted(delay7, "chmod 700 /tmp/2.sh && ln /tmp/2.sh /tmp/other"),
       .outcome = Discarded,
       .survivor = "/tmp/other"},
      {.name = "foreign content",
       .stage = planted(delay7 + "touch /tmp/canary\n", "chmod 700 /tmp/2.sh"),
       .outcome = Discarded},
      {.name = "a crafted GPS edit",
       .stage = planted("#!/bin/bash\nsed -i -r 's/DEVICES=.*/DEVICES=\"x\"/g;e touch /tmp/canary\n"
                        "s/y/\"/g' /etc/default/gpsd\n",
                        "chmod 700 /tmp/2.sh"),
       .outcome = Discarded},
      {.name = "a FIFO", .stage = shell("mkfifo -m 600 /tmp/2.sh"), .outcome = Discarded},
      {.name = "another user's folder",
       .stage = shell("mkdir /tmp/2.sh && chown 65534 /tmp/2.sh"),
       .outcome = Discarded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W& main = FreshMain();
    // The fresh main must report gpsd installed, the state every case here starts from.
    ASSERT_TRUE(globalproperties::gpsinstalled);
    c.stage();
    Ui().shown.clear();

    ASSERT_TRUE(main.btnenablegpstime()->Push());

    // The discarded message comes before kEnabled: the enable carries on after discarding.
    EXPECT_EQ(Shown(), c.outcome == Discarded ? std::vector<std::string>({kDiscarded, kEnabled})
                                              : std::vector<std::string>({kEnabled}));
    // The default switch script holds "delay=0"; only the program's own script turns it into 7.
    EXPECT_EQ(SimPi::ShOutput("grep 'delay=' /etc/switch.sh"),
              c.outcome == Runs ? "delay=7\n" : "delay=0\n");
    // /tmp/2.sh is gone after every outcome, while the survivor check below shows that only that
    // path was removed.
    EXPECT_FALSE(SimPi::Exists("/tmp/2.sh"));
    EXPECT_FALSE(SimPi::Exists("/tmp/canary"));
    if (*c.survivor) {
      EXPECT_TRUE(SimPi::Exists(c.survivor));
    }
  }
}

TEST_F(SelectionTest, TheLatestChoiceOfEitherWindowWins) {
  struct Case {
    const char* name;
    std::function<void()> first, second;
    bool bySwitchInstall = false;  // else by the GPS-time enable
    std::string devices, delay;
  };
  // Both windows stage into the one /tmp/2.sh, so the second choice replaces the first; the cases
  // check which edit reached its file.
  auto device = [] { Choose<Gps>("/dev/ttyUSB0 - Garmin_GPS_18x"); };
  auto minutes = [] { Choose<Delay>("3"); };
  const std::vector<Case> cases = {
      {.name = "device, then delay, run by the GPS-time enable",
       .first = device,
       .second = minutes,
       .devices = "DEVICES=\"\"\n",
       .delay = "delay=3\n"},
      {.name = "delay, then device, run by the power-switch install",
       .first = minutes,
       .second = device,
       .bySwitchInstall = true,
       .devices = "DEVICES=\"/dev/ttyUSB0\"\n",
       .delay = "delay=0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W& main = FreshMain();
    c.first();
    c.second();
    // One Action answer is queued for a dialog the enable may raise.
    Ui().dialogAnswers = {fw::DialogAnswer::Action};

    ASSERT_TRUE(c.bySwitchInstall ? main.btnenablemausberry()->Push()
                                  : main.btnenablegpstime()->Push());

    EXPECT_EQ(SimPi::ShOutput("grep '^DEVICES=' /etc/default/gpsd"), c.devices);
    EXPECT_EQ(SimPi::ShOutput("grep 'delay=' /etc/switch.sh"), c.delay);
    EXPECT_FALSE(SimPi::Exists("/tmp/2.sh"));
    // Only the last message is compared, the one each enable ends with.
    EXPECT_EQ(Shown().back(),
              c.bySwitchInstall
                  ? "MsgBox: Mausberry Enabled.  Please disable networking and reboot."
                  : kEnabled);
  }
}

TEST_F(SelectionTest, TheCloseBoxStagesNothing) {
  struct Case {
    const char* name;
    std::function<void()> stageOther;
    std::function<fw::PushButton*(W&)> button;
    std::function<fw::Window*()> window;
    std::function<fw::ComboBox*()> list;
  };
  const std::vector<Case> cases = {
      {.name = "Select GPS",
       .stageOther = [] { Choose<Delay>("2"); },
       .button = [](W& main) { return main.btn_configgps(); },
       .window = [] { return OpenWindow<Gps>(); },
       .list = [] { return OpenWindow<Gps>()->devicelist(); }},
      {.name = "Select Shutdown Delay",
       .stageOther = [] { Choose<Gps>("/dev/ttyUSB0 - x"); },
       .button = [](W& main) { return main.btn_configdelay(); },
       .window = [] { return OpenWindow<Delay>(); },
       .list = [] { return OpenWindow<Delay>()->devicelist(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W& main = FreshMain();
    // Stages a choice from the other window first, so there is a script that closing must leave
    // alone.
    c.stageOther();
    const std::string staged = SimPi::ReadFile("/tmp/2.sh");
    // Sentinel values that any write by the closing window would change.
    globalproperties::gpslocation = "as before";
    globalproperties::mousedelay = 42;
    Ui().shown.clear();

    ASSERT_TRUE(c.button(main)->Push());
    ASSERT_NE(c.window(), nullptr);
    // Puts a row in the box that SELECT would stage, so only the close box stands between this and
    // a staging.
    c.list()->SetListIndex(c.list()->RowCount() - 1);
    // Closes through the window's close box, not through SELECT.
    c.window()->Native().close();
    ASSERT_TRUE(PumpUntil([&] { return c.window() == nullptr; }));

    EXPECT_EQ(SimPi::ReadFile("/tmp/2.sh"), staged);
    EXPECT_EQ(globalproperties::gpslocation, "as before");
    EXPECT_EQ(globalproperties::mousedelay, 42);
    EXPECT_TRUE(Shown().empty());
  }
}

TEST_F(SelectionTest, BothWindowsAreAsDesigned) {
  struct Case {
    fw::Window* window;
    std::string title;
    std::vector<std::string> rows;
    fw::ComboBox* list;
    fw::PushButton* select;
  };
  FreshMain();
  auto gps = Gps::Instance();
  auto delay = Delay::Instance();
  const std::vector<Case> cases = {
      {.window = &*gps,
       .title = "Select GPS",
       .rows = {"Select a device"},
       .list = gps->devicelist(),
       .select = gps->btnselect()},
      {.window = &*delay,
       .title = "Select Shutdown Delay",
       .rows = {"Select a Delay in Minutes", "1", "2", "3", "4", "5"},
       .list = delay->devicelist(),
       .select = delay->btnselect()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Gtk::Window& native = c.window->Native();
    // After mapping, pending events are pumped, so the sizes and allocations below are final.
    ASSERT_TRUE(PumpUntil([&] { return native.get_mapped(); }));
    testing_support::PumpPending();
    EXPECT_EQ(native.get_title(), c.title);
    // A fixed design size: the list spans 20 + 509 + 20 = 549, and the 80-wide button at 234 sits
    // about in the middle (234 + 40 = 274).
    EXPECT_EQ(std::vector<int>({native.get_allocated_width(), native.get_allocated_height()}),
              std::vector<int>({549, 76}));
    EXPECT_FALSE(native.get_resizable());
    EXPECT_TRUE(native.get_deletable());
    EXPECT_FALSE(c.window->IsEventImplemented("Open"));

    std::vector<std::string> rows;
    for (int i = 0; i < c.list->RowCount(); ++i) rows.push_back(c.list->RowAt(i));
    EXPECT_EQ(rows, c.rows);
    // The first row, the prompt, is selected at first and is also the box's text.
    EXPECT_EQ(c.list->ListIndex(), 0);
    EXPECT_EQ(c.list->Text(), c.rows.front());
    EXPECT_EQ(c.select->Caption(), "SELECT");
    EXPECT_TRUE(c.select->Default());
    EXPECT_EQ(c.list, c.window->ControlByName("devicelist"));
    EXPECT_EQ(c.select, c.window->ControlByName("btnselect"));
    // Each control's widget sits in the window where its Left and Top say, and is as wide as its
    // Width says.
    for (fw::RectControl* control :
         {static_cast<fw::RectControl*>(c.list), static_cast<fw::RectControl*>(c.select)}) {
      int x = -1, y = -1;
      ASSERT_TRUE(control->Widget().translate_coordinates(native, 0, 0, x, y));
      EXPECT_EQ(std::vector<int>({x, y, control->Widget().get_allocated_width()}),
                std::vector<int>({control->Left(), control->Top(), control->Width()}));
    }
    EXPECT_EQ(std::vector<int>({c.list->Left(), c.list->Top(), c.list->Width(), c.list->Height()}),
              std::vector<int>({20, 20, 509, 22}));
    EXPECT_EQ(std::vector<int>(
                  {c.select->Left(), c.select->Top(), c.select->Width(), c.select->Height()}),
              std::vector<int>({234, 47, 80, 22}));
  }

  // After SELECT closed it, the delay window comes back as designed.
  Choose<Delay>("2");
  testing_support::PumpPending();
  auto again = Delay::Instance();
  EXPECT_EQ(again->devicelist()->RowCount(), 6);
  // The new window starts at its prompt again, not at the "2" chosen before.
  EXPECT_EQ(again->devicelist()->Text(), "Select a Delay in Minutes");
}

}  // namespace
