#include "dialogs/window_korvaneupdates.h"

#include <string>

#include "core/globalproperties.h"
#include "core/install_steps.h"
#include "core/update_location.h"
#include "core/work_files.h"
#include "framework/control_table.h"
#include "framework/dialogs.h"

namespace {

using globalproperties::workfiles::kUpdateScript;

std::string DownloadCommand() {
  return "wget -O " + kUpdateScript + " --no-check-certificate --user-agent=Mozilla " +
         globalproperties::UpdateLocation() + "update_korvane_new.sh";
}

// Downloads the update script. The download is a step of its own, before the
// step script, so that it is checked before anything runs: a failed wget, an
// empty file or one that is not a script (a server's error page) is reported
// with wget's status or the check's code, and running it and switching
// networking off would hide the failure from the user. False, after the error
// report, when the download is not fit to run.
bool DownloadUpdateScript() {
  return globalproperties::FetchChecked(DownloadCommand(), kUpdateScript,
                                        globalproperties::Fetched::Script);
}

using W = window_korvaneupdates;

// The window's controls in creation order.
// clang-format off
const fw::ControlDesign kControls[] = {
    {.Name = "btncheckforupdates", .Class = fw::Class<fw::PushButton>, .Caption = "Check for Korvane Updates", .Left = 20, .Top = 13, .Width = 185, .Height = 33, .TabIndex = 0, .Default = true, .Handler = &W::btncheckforupdates_Action},
    {.Name = "btnreleasenotes", .Class = fw::Class<fw::PushButton>, .Caption = "Current Release Notes", .Left = 20, .Top = 58, .Width = 185, .Height = 33, .TabIndex = 1, .Default = true, .Handler = &W::btnreleasenotes_Action},
    {.Name = "btnexit", .Class = fw::Class<fw::PushButton>, .Caption = "Exit", .Left = 20, .Top = 103, .Width = 185, .Height = 33, .TabIndex = 2, .Default = true, .Handler = &W::btnexit_Action},
};
// clang-format on

}  // namespace

void window_korvaneupdates::Layout() {
  SetProperties({.Title = "Updates",
                 .Width = 225,
                 .Height = 146,
                 .Type = 1,
                 .HasMinimizeButton = false,
                 .DefaultLocation = 1});
}

void window_korvaneupdates::CreateControls0() {
  fw::MakeControls(*this, kControls);
}

fw::PushButton* window_korvaneupdates::btncheckforupdates() {
  return ControlByName<fw::PushButton>("btncheckforupdates");
}

fw::PushButton* window_korvaneupdates::btnreleasenotes() {
  return ControlByName<fw::PushButton>("btnreleasenotes");
}

fw::PushButton* window_korvaneupdates::btnexit() {
  return ControlByName<fw::PushButton>("btnexit");
}

void window_korvaneupdates::btncheckforupdates_Action(fw::PushButton&) {
  if (!globalproperties::WarnUnlessOnline()) return;
  if (!globalproperties::ConfirmTime(globalproperties::TimeNotice::UpdateCheck)) return;

  fw::MsgBox("Checking for updates..");

  if (!DownloadUpdateScript()) return;

  // The update script's own status is not looked at: what it changes lies
  // outside the program, and networking goes off after it in any case.
  const globalproperties::ScriptRun run = globalproperties::run_script({
      "#!/bin/bash",
      "chmod +x " + kUpdateScript,
      kUpdateScript,
  });
  if (run.Status == 0) {
    fw::MsgBox("Disabling Networking..");
    globalproperties::Disablenetworking();
    fw::MsgBox("Networking Disabled.");
  } else {
    globalproperties::ShowErrorReport(run.ErrorCode);
  }
}

void window_korvaneupdates::btnreleasenotes_Action(fw::PushButton&) {
  globalproperties::ReadReleaseNotes();
}

void window_korvaneupdates::btnexit_Action(fw::PushButton&) {
  window_korvaneupdates::Instance()->Close();
}
