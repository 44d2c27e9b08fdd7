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
// then run the pending choice. Both files are fetched and checked first: a
// failed or bad download then leaves the system as it was, gpsd still not
// installed, so the next Enable installs again (had the packages come first,
// it would take the re-enable path and keep the old files). The package
// installs are commands of their own, each checked, and each file's placement
// ends a step script of its own and is checked (core/install_steps.h); the
// other lines keep their order, each step script starting with the
// interpreter line. The first failure is reported and ends the install, and
// the pending choice waits.
void InstallGpsTime() {
  using globalproperties::Fetched;
  fw::MsgBox("Enabling GPS Time");
  const globalproperties::InstallSteps install;
  if (install.Fetch("chrony.conf", Fetched::File) && install.Fetch("gpsd", Fetched::File) &&
      install.Script({"#!/bin/bash", "apt-get update"}) &&
      install.Command("apt-get install --assume-yes chrony") &&
      install.Command("apt-get install --assume-yes gpsd-clients gpsd") &&
      install.Place({"#!/bin/bash", "touch /etc/rc.local", "chmod 755 /etc/rc.local",
                     "mv chrony.conf /etc/chrony/."},
                    "chrony.conf", "/etc/chrony") &&
      install.Place({"#!/bin/bash", "killall -9 gpsd ", "mv gpsd /etc/default/"}, "gpsd",
                    "/etc/default")) {
    install.Finish({"#!/bin/bash", "service gpsd start", "systemctl start chronyd"},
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
