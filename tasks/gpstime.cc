// The "GPS Time" panel: Enable installs or re-enables gpsd and chrony and runs
// the pending staged choice; Disable stops both and parks gpsd's socket unit.

#include <string>
#include <vector>

#include "core/UpdateLocation.h"
#include "core/globalproperties.h"
#include "core/pending_choice.h"
#include "framework/Dialogs.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

// Runs the pending staged choice after the step script, then removes it.
const std::vector<std::string> kRunPendingChoice = {"/tmp/2.sh", "rm /tmp/2.sh"};

// Runs the step script, then the pending choice, and tells how it went.
void EnableWith(const std::vector<std::string>& lines) {
  globalproperties::ReportRun(
      globalproperties::run_script(lines, "/tmp/1.sh", "rm /tmp/1.sh",
                                   globalproperties::PendingChoiceFollowUps(kRunPendingChoice)),
      "GPS Time Enabled.");
}

// gpsd is installed and stopped: put its socket unit back and start both
// daemons. No internet needed.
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
  EnableWith(lines);
}

// gpsd was not found: install the packages and fetch their configuration.
void InstallGpsTime() {
  fw::MsgBox("Enabling GPS Time");
  const std::vector<std::string> lines = {
      "#!/bin/bash",
      "apt-get update",
      "apt-get install --assume-yes chrony",
      "apt-get install --assume-yes gpsd-clients gpsd",
      "touch /etc/rc.local",
      "chmod 755 /etc/rc.local",
      globalproperties::FetchLine("chrony.conf"),
      "mv chrony.conf /etc/chrony/.",
      globalproperties::FetchLine("gpsd"),
      "killall -9 gpsd ",
      "mv gpsd /etc/default/",
      "service gpsd start",
      "systemctl start chronyd",
  };
  EnableWith(lines);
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
  } else if (InternetGate() && TimeConfirmation(TimeNotice::GpsTimeInstall)) {
    InstallGpsTime();
  }
  // Every path ends with one refresh: a refused confirmation and no internet too.
  check_status();
}
