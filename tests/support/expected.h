// What several tests expect alike: the lamps' colours, texts the program
// shows, and the commands and script lines of actions that more than one
// handler runs. Written out here, not taken from the program's code, so that
// a change there shows as a failure.
#pragma once

#include <string>
#include <vector>

#include "core/settings.h"
#include "framework/controls.h"
#include "framework/date_time.h"

namespace testing_support {

// The lamps.
inline constexpr fw::Color kGreen = 0x00FF80, kRed = 0xFF0000;

// A refresh that finds the internet up while the hotspot serves.
inline constexpr const char* kConfused =
    "MsgBox: I'm confused. Dont know current status! Tell Tavrin!";
// The internet gate, offline.
inline constexpr const char* kOffline = "MsgBox: Connect to the internet before proceeding.";

// The clock the download actions' tests run at.
inline constexpr fw::DateTime kDownloadClock{2024, 3, 9, 14, 5, 0};

// The time confirmation of the download actions, at the clock's time.
inline std::string TimeConfirmation(const fw::DateTime& clock) {
  return "Dialog: Is the Time correct? " + clock.ToString(1, 1) +
         " | If not, please quit and reboot";
}

// The command that fetches one file of the update location, as the stubs
// record it.
inline std::string FetchCommand(const std::string& file) {
  return "wget --no-check-certificate --user-agent=Mozilla https://" +
         std::string(settings::kWebHost) + "/korvaneupdates/" + file;
}

// Normal networking off, as the networking Disable, Disablenetworking and the
// direct-connection enable all write it: the script lines, and the commands
// the stubs record for them.
inline constexpr const char* kNetworkingOffScript =
    "systemctl disable smbd\n"
    "systemctl stop smbd\n"
    "systemctl stop systemd-timesyncd.service\n"
    "systemctl disable systemd-timesyncd.service\n"
    "wicd-cli -x --wireless --wired 2>/dev/null\n"
    "systemctl disable wicd\n"
    "service wicd stop\n"
    "systemctl daemon-reload\n"
    "pkill -9 wicd\n"
    "ip link set eth0 down\n"
    "ip link set wlan0 down\n";
inline const std::vector<std::string> kNetworkingOffCommands = {
    "systemctl disable smbd",
    "systemctl stop smbd",
    "systemctl stop systemd-timesyncd.service",
    "systemctl disable systemd-timesyncd.service",
    "wicd-cli -x --wireless --wired",
    "systemctl disable wicd",
    "service wicd stop",
    "systemctl daemon-reload",
    "pkill -9 wicd",
    "ip link set eth0 down",
    "ip link set wlan0 down",
};

}  // namespace testing_support
