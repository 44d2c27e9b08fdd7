// The script lines that switch normal networking off: smbd and
// systemd-timesyncd stopped and disabled, wicd disconnected, stopped, disabled
// and killed, eth0 and wlan0 down. The networking Disable, Disablenetworking
// and the direct-connection enable all write them, word for word and in this
// order.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace tasks {

inline constexpr auto kNetworkingOffLines = std::to_array<const char*>({
    "systemctl disable smbd",
    "systemctl stop smbd",
    "systemctl stop systemd-timesyncd.service",
    "systemctl disable systemd-timesyncd.service",
    "wicd-cli -x --wireless --wired 2>/dev/null",
    "systemctl disable wicd",
    "service wicd stop",
    "systemctl daemon-reload",
    "pkill -9 wicd",
    "ip link set eth0 down",
    "ip link set wlan0 down",
});

// Appends the networking-off lines to a step script.
inline void AppendNetworkingOffLines(std::vector<std::string>& script) {
  script.insert(script.end(), kNetworkingOffLines.begin(), kNetworkingOffLines.end());
}

}  // namespace tasks
