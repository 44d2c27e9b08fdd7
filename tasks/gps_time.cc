// The "GPS Time" panel: Enable installs or re-enables gpsd and chrony and runs
// the pending staged choice; Disable stops both and parks gpsd's socket unit.

#include <string>
#include <vector>

#include "core/globalproperties.h"
#include "core/install_steps.h"
#include "core/pending_choice.h"
#include "core/work_files.h"
#include "framework/dialogs.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

using globalproperties::workfiles::kStagedScript;

// Runs the pending staged choice after the step script, then removes it.
const std::vector<std::string> kRunPendingChoice = {
    kStagedScript,
    "rm " + kStagedScript,
};

// gpsd is installed and stopped: put its socket unit back and start both
// daemons, then run the pending choice. No internet needed.
void ReEnableGpsTime() {
  const std::vector<std::string> lines = {
      "#!/bin/bash",
      "mv /lib/systemd/system/gpsd.socket.disabled /lib/systemd/system/gpsd.socket",
      "systemctl enable chrony",
      "systemctl enable gpsd",
      "systemctl start chrony",
      "systemctl start gpsd",
      "systemctl daemon-reload",
  };
  globalproperties::ReportRun(
      globalproperties::run_script(
          lines, {.FollowUps = globalproperties::TakePendingChoice(kRunPendingChoice)}),
      "GPS Time Enabled.");
}

// gpsd was not found: install the packages and fetch their configuration,
// then run the pending choice. The package installs and the downloads are
// steps of their own, each checked before the next runs: a failed install or
// a bad download is reported and ends the install, and the pending choice
// waits. Both files are fetched and checked before the first line that
// changes /etc (the rc.local touch and mode included), kills gpsd or starts a
// daemon: were each moved into place as soon as it came, a bad gpsd file
// would leave the new chrony.conf installed beside the old gpsd defaults, a
// half-made configuration that the next boot would start. The other lines
// keep their order; each step script starts with the interpreter line.
void InstallGpsTime() {
  using globalproperties::Fetched;
  fw::MsgBox("Enabling GPS Time");
  const globalproperties::InstallSteps install;
  if (install.Script({"#!/bin/bash", "apt-get update"}) &&
      install.Command("apt-get install --assume-yes chrony") &&
      install.Command("apt-get install --assume-yes gpsd-clients gpsd") &&
      install.Fetch("chrony.conf", Fetched::File) && install.Fetch("gpsd", Fetched::File)) {
    install.Finish({"#!/bin/bash", "touch /etc/rc.local", "chmod 755 /etc/rc.local",
                    "mv chrony.conf /etc/chrony/.", "killall -9 gpsd ", "mv gpsd /etc/default/",
                    "service gpsd start", "systemctl start chronyd"},
                   globalproperties::TakePendingChoice(kRunPendingChoice), "GPS Time Enabled.");
  }
}

}  // namespace

void windowKorvaneUpdater::btnenablegpstime_Action(fw::PushButton&) {
  globalproperties::enable_gps_time();
}

void windowKorvaneUpdater::btndisablegpstime_Action(fw::PushButton&) {
  fw::MsgBox("Disabling Time Sync");
  const globalproperties::ScriptRun run = globalproperties::run_script({
      "systemctl stop gpsd",
      "mv /lib/systemd/system/gpsd.socket /lib/systemd/system/gpsd.socket.disabled",
      "systemctl stop chrony",
      "systemctl disable gpsd",
      "systemctl disable chrony",
      "systemctl daemon-reload",
  });
  globalproperties::ReportRun(run, "GPS Time Sync Disabled.");
  globalproperties::check_status();
}

void globalproperties::enable_gps_time() {
  if (gpsinstalled) {
    ReEnableGpsTime();
  } else if (WarnUnlessOnline() && ConfirmTime(TimeNotice::GpsTimeInstall)) {
    InstallGpsTime();
  }
  // Every path ends with one refresh: a refused confirmation and no internet too.
  check_status();
}
