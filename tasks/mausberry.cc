// The Mausberry panel: Enable puts a parked switch script back, or installs
// it afresh and runs the pending staged choice; Disable parks it.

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

// Makes the pending staged choice executable, runs it, then removes it.
const std::vector<std::string> kRunPendingChoice = {
    "chmod +x " + kStagedScript,
    kStagedScript,
    "rm " + kStagedScript,
};

// A parked switch script is there: rename it back. The pending choice stays.
void ReEnableMausberry() {
  globalproperties::ReportRun(
      globalproperties::run_script({"#!/bin/bash", "mv /etc/switch.sh.disabled /etc/switch.sh"}),
      "Mausberry Enabled. Please reboot.");
}

// No parked script: fetch the start-up script and the switch script, then
// run the pending choice. How the steps go and what of them is checked:
// core/install_steps.h. Both are fetched and checked before either is moved
// into /etc: the new rc.local starts the switch script at boot, so putting it
// in place while the switch script failed to come would leave a start-up
// script calling a switch script that is missing or old. The install needs no
// record: with no parked script the next Enable installs again anyway, also
// after a run cut short between the two placements. The pending choice runs
// only once both files are in place.
void InstallMausberry() {
  using globalproperties::Fetched;
  fw::MsgBox("Enabling Mausberry");
  const globalproperties::InstallSteps install;
  if (install.CheckedFetch("rc.local", Fetched::Script) &&
      install.CheckedFetch("switch.sh", Fetched::Script) &&
      install.CheckedPlacement({"#!/bin/bash", "chmod 755 rc.local", "mv rc.local /etc"},
                               "rc.local", "/etc") &&
      install.CheckedPlacement({"#!/bin/bash", "chmod +x switch.sh", "mv switch.sh /etc"},
                               "switch.sh", "/etc")) {
    install.FinishWithCommands(globalproperties::TakePendingChoice(kRunPendingChoice),
                               "Mausberry Enabled.  Please disable networking and reboot.");
  }
}

}  // namespace

void windowKorvaneUpdater::btnenablemausberry_Action(fw::PushButton&) {
  using namespace globalproperties;
  check_for_software();
  if (mausberryinstalled) {
    ReEnableMausberry();
  } else if (WarnUnlessOnline() && ConfirmTime(TimeNotice::PowerSwitchInstall)) {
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
