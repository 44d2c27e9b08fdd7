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

// gpsd was not found, or an earlier install never placed its last file:
// install the packages and fetch their configuration, then run the pending
// choice. How the steps go and what of them is checked: core/install_steps.h.
// Both files are fetched first, so a bad download leaves gpsd as it was; the
// record stands from the first package install until gpsd's defaults are
// placed, so an install cut short in between is done again by the next Enable
// (the probe would find gpsd installed and only re-enable it, over the old
// files).
void InstallGpsTime() {
  using globalproperties::Fetched;
  fw::MsgBox("Enabling GPS Time");
  const globalproperties::InstallSteps install(
      globalproperties::workfiles::kUnfinishedGpsTimeInstall);
  if (install.CheckedFetch("chrony.conf", Fetched::File) &&
      install.CheckedFetch("gpsd", Fetched::File) &&
      install.UncheckedLines({"#!/bin/bash", "apt-get update"}) && install.MarkUnfinished() &&
      install.CheckedCommand("apt-get install --assume-yes chrony") &&
      install.CheckedCommand("apt-get install --assume-yes gpsd-clients gpsd") &&
      install.CheckedPlacement({"#!/bin/bash", "touch /etc/rc.local", "chmod 755 /etc/rc.local",
                                "mv chrony.conf /etc/chrony/."},
                               "chrony.conf", "/etc/chrony") &&
      install.CheckedPlacement({"#!/bin/bash", "killall -9 gpsd ", "mv gpsd /etc/default/"}, "gpsd",
                               "/etc/default")) {
    install.MarkFinished();
    install.FinishWithScript({"#!/bin/bash", "service gpsd start", "systemctl start chronyd"},
                             globalproperties::TakePendingChoice(kRunPendingChoice),
                             "GPS Time Enabled.");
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
  if (gpsinstalled && !InstallUnfinished(workfiles::kUnfinishedGpsTimeInstall)) {
    ReEnableGpsTime();
  } else if (WarnUnlessOnline() && ConfirmTime(TimeNotice::GpsTimeInstall)) {
    InstallGpsTime();
  }
  // Every path ends with one refresh: a refused confirmation and no internet too.
  check_status();
}
