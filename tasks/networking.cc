// Normal networking on and off: the "Disable" and "Enable" buttons of the
// main window's "Networking" panel, and Disablenetworking, which the update
// check runs once the update is in place. The lamps and buttons are the status
// refresh's to set.

#include <string>
#include <vector>

#include "core/globalproperties.h"
#include "core/work_files.h"
#include "framework/dialogs.h"
#include "tasks/networking_off_lines.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

// Brings smbd, systemd-timesyncd and wicd back and the two interfaces up. The
// site's own /root/init.sh runs first.
const std::vector<std::string> kNetworkingOnLines = {
    "#!/bin/bash",
    "/root/init.sh",
    "systemctl enable smbd",
    "systemctl start smbd",
    "systemctl start systemd-timesyncd.service",
    "systemctl daemon-reload",
    "wicd-cli -x --wireless --wired 2>/dev/null",
    "pkill -9 wicd",
    "systemctl enable wicd",
    "service wicd start",
    "wicd-cli -x --wireless --wired 2>/dev/null",
    "ip link set eth0 up",
    "ip link set wlan0 up",
};

// The enable keeps its step script in /tmp/1.sh: its removal is a comment.
const std::string kKeepStepScript = "#rm " + globalproperties::workfiles::kStepScript;

}  // namespace

void windowKorvaneUpdater::btndisablenetwork_Action(fw::PushButton&) {
  fw::MsgBox("Disabling Networking");
  std::vector<std::string> script = {"#!/bin/bash"};
  tasks::AppendNetworkingOffLines(script);
  globalproperties::ReportRun(globalproperties::run_script(script), "Networking Disabled.");
  globalproperties::check_status();
}

void windowKorvaneUpdater::btnenablenetwork_Action(fw::PushButton&) {
  fw::MsgBox("Enabling Networking");
  const globalproperties::ScriptRun run =
      globalproperties::run_script(kNetworkingOnLines, {.RemovalCommand = kKeepStepScript});
  if (run.Status != 0) globalproperties::ShowErrorReport(run.ErrorCode);

  // The desktop client of wicd keeps running in the background; only its
  // start is judged, at once.
  fw::Shell& client = *AsyncShell();
  client.Execute("wicd-client >/dev/null &");
  const int clientError = client.ErrorCode();
  if (clientError == 0) {
    fw::MsgBox("Networking Enabled.  Please connect a cable or connect to a wireless network.");
  } else {
    globalproperties::ShowErrorReport(clientError);
  }
  globalproperties::check_status();
}

void globalproperties::Disablenetworking() {
  std::vector<std::string> script;
  tasks::AppendNetworkingOffLines(script);
  ReportRun(run_script(script), "Please Reboot");
}
