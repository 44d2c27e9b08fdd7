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
// run the pending choice. Each download is a step of its own and is checked:
// a failed download, an empty file or one that is not a script is reported
// and ends the install, and the pending choice waits. Both are fetched and
// checked before either is moved into /etc: the new rc.local starts the
// switch script at boot, so putting it in place while the switch script
// failed to come would leave a start-up script calling a switch script that
// is missing or old. Each placement ends a step script of its own and is
// checked (core/install_steps.h); the other lines keep their order, each step
// script starting with the interpreter line. The pending choice runs only
// once both files are in place.
void InstallMausberry() {
  using globalproperties::Fetched;
  fw::MsgBox("Enabling Mausberry");
  const globalproperties::InstallSteps install;
  if (install.Fetch("rc.local", Fetched::Script) && install.Fetch("switch.sh", Fetched::Script) &&
      install.Place({"#!/bin/bash", "chmod 755 rc.local", "mv rc.local /etc"}, "rc.local",
                    "/etc") &&
      install.Place({"#!/bin/bash", "chmod +x switch.sh", "mv switch.sh /etc"}, "switch.sh",
                    "/etc")) {
    install.Finish(globalproperties::TakePendingChoice(kRunPendingChoice),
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
