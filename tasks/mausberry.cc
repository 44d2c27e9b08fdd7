// The Mausberry panel: Enable puts a parked switch script back, or installs
// it afresh and runs the pending staged choice; Disable parks it.

#include <string>
#include <vector>

#include "core/UpdateLocation.h"
#include "core/globalproperties.h"
#include "core/pending_choice.h"
#include "framework/Dialogs.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

// Makes the pending staged choice executable, runs it, then removes it.
const std::vector<std::string> kRunPendingChoice = {"chmod +x /tmp/2.sh", "/tmp/2.sh",
                                                    "rm /tmp/2.sh"};

// A parked switch script is there: rename it back. The pending choice stays.
void ReEnableMausberry() {
  globalproperties::ReportRun(
      globalproperties::run_script({"#!/bin/bash", "mv /etc/switch.sh.disabled /etc/switch.sh"}),
      "Mausberry Enabled. Please reboot.");
}

// No parked script: fetch the switch script and the start-up script.
void InstallMausberry() {
  fw::MsgBox("Enabling Mausberry");
  // clang-format off
  const std::vector<std::string> lines = {
      "#!/bin/bash",
      globalproperties::FetchLine("rc.local"),
      "chmod 755 rc.local",
      "mv rc.local /etc",
      globalproperties::FetchLine("switch.sh"),
      "chmod +x switch.sh",
      "mv switch.sh /etc",
  };
  // clang-format on
  globalproperties::ReportRun(
      globalproperties::run_script(lines, "/tmp/1.sh", "rm /tmp/1.sh",
                                   globalproperties::PendingChoiceFollowUps(kRunPendingChoice)),
      "Mausberry Enabled.  Please disable networking and reboot.");
}

}  // namespace

void windowKorvaneUpdater::btnenablemausberry_Action(fw::PushButton&) {
  using namespace globalproperties;
  check_for_software();
  if (mausberryinstalled) {
    ReEnableMausberry();
  } else if (InternetGate() && TimeConfirmation(TimeNotice::PowerSwitchInstall)) {
    InstallMausberry();
  }
  // Every path ends with one refresh: a refused confirmation and no internet too.
  check_status();
}

void windowKorvaneUpdater::btndisablemausberry_Action(fw::PushButton&) {
  fw::MsgBox("Disabling Mausberry");
  globalproperties::ReportRun(
      globalproperties::run_script({"mv /etc/switch.sh /etc/switch.sh.disabled"}),
      "Mausberry Disabled.");
  globalproperties::check_status();
}
