// The direct connection, a Wi-Fi hotspot on wlan0 served by hostapd and
// dnsmasq: the "Enable Direct" and "Disable Direct" buttons of the main
// window's "Networking" panel. Both copy prepared variants of four system
// files over the live ones and then start or stop the services; the enable
// switches normal networking off first and tells the user how to connect.

#include <optional>
#include <string>
#include <vector>

#include "core/globalproperties.h"
#include "core/work_files.h"
#include "framework/dialogs.h"
#include "framework/exceptions.h"
#include "framework/text.h"
#include "tasks/networking_off_lines.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

using globalproperties::workfiles::kHotspotNameFile;
using globalproperties::workfiles::kHotspotPassphraseFile;

const std::vector<std::string> kDisableDirectLines = {
    "#!/bin/bash",
    "cp /etc/network/interfaces.direct /etc/network/interfaces",
    "cp /etc/dhcpd.conf.normal /etc/dhcpd.conf",
    "cp /etc/default/hostapd.disabled /etc/default/hostapd",
    "systemctl disable smbd  2>/dev/null",
    "systemctl stop smbd 2>/dev/null",
    "systemctl stop hostapd 2>/dev/null",
    "systemctl stop dnsmasq 2>/dev/null",
    "systemctl disable hostapd 2>/dev/null",
    "systemctl disable dnsmasq 2>/dev/null",
    "systemctl daemon-reload 2>/dev/null",
    "update-rc.d hostapd disable 2>/dev/null",
    "update-rc.d dnsmasq disable 2>/dev/null",
    "ifdown wlan0  2>/dev/null",
    "cp /etc/hostapd/hostapd.conf.disabled /etc/hostapd/hostapd.conf",
    "cp /etc/network/interfaces.disabled /etc/network/interfaces",
};

// What the enable runs after the networking-off lines: the hotspot's variants
// in place, its services started, and its details written for the message.
const std::vector<std::string> kDirectOnLines = {
    "cp /etc/network/interfaces.direct /etc/network/interfaces",
    "cp /etc/hostapd/hostapd.conf.enabled /etc/hostapd/hostapd.conf",
    "cp /etc/dhcpd.conf.direct /etc/dhcpd.conf",
    "cp /etc/default/hostapd.enabled  /etc/default/hostapd",
    "systemctl enable dnsmasq  2>/dev/null",
    "systemctl enable hostapd 2>/dev/null",
    "systemctl enable smbd 2>/dev/null",
    "systemctl start smbd 2>/dev/null",
    "systemctl start hostapd 2>/dev/null",
    "systemctl start dnsmasq 2>/dev/null",
    "ifup wlan0  2>/dev/null",
    // The hotspot detail files: the last word of each "ssid=" and
    // "wpa_passphrase=" line of the live hostapd configuration.
    "awk '/^ssid=/{print $NF}' /etc/hostapd/hostapd.conf > " + kHotspotNameFile,
    "awk '/^wpa_passphrase=/{print $NF}' /etc/hostapd/hostapd.conf > " + kHotspotPassphraseFile,
    "systemctl start systemd-timesyncd.service",
    "systemctl daemon-reload",
};

std::vector<std::string> EnableDirectLines() {
  std::vector<std::string> script = {"#!/bin/bash"};
  tasks::AppendNetworkingOffLines(script);
  script.insert(script.end(), kDirectOnLines.begin(), kDirectOnLines.end());
  return script;
}

// The rest of the first line of a detail file when that line begins with
// `key`, ignoring case. The file is read as a result file: nothing when it is
// missing or is not the program's own (another user's file, link or FIFO in
// /tmp counts as missing); IOException when it cannot be read.
std::optional<std::string> ReadDetail(const std::string& path, const std::string& key) {
  std::optional<std::string> value;
  globalproperties::ReadResultFile(path, globalproperties::Reading::SingleLine,
                                   [&](const std::string& line) {
                                     if (fw::TextEquals(fw::Left(line, fw::Len(key)), key)) {
                                       value = fw::Mid(line, fw::Len(key));
                                     }
                                   });
  return value;
}

}  // namespace

void windowKorvaneUpdater::btndisabledirect_Action(fw::PushButton&) {
  fw::MsgBox("Disabling Direct Connection");
  globalproperties::ReportRun(globalproperties::run_script(kDisableDirectLines),
                              "Direct Connect Disabled.");
  globalproperties::check_status();
}

void windowKorvaneUpdater::btnenabledirect_Action(fw::PushButton&) {
  fw::MsgBox("Enabling Direct Connection");
  const globalproperties::ScriptRun run = globalproperties::run_script(EnableDirectLines());
  if (run.Status != 0) globalproperties::ShowErrorReport(run.ErrorCode);

  // The details are read whatever the run gave: when the script could not
  // write them, an earlier enable's details are what the files hold.
  std::optional<std::string> name;
  try {
    name = ReadDetail(kHotspotNameFile, "ssid=");
  } catch (const fw::IOException&) {
    fw::MessageBox("Error accessing hosts defaults file.");
  }
  if (name) {
    std::string passphrase;
    try {
      passphrase = ReadDetail(kHotspotPassphraseFile, "wpa_passphrase=").value_or("");
    } catch (const fw::IOException&) {
      fw::MessageBox("Error accessing password defaults file.");
    }
    fw::MsgBox("Please connect to:" + *name + " Password:" + passphrase +
               " IP Address:192.168.5.1");
  }
  globalproperties::check_status();
}
