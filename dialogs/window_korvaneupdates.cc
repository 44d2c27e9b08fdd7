#include "dialogs/window_korvaneupdates.h"

#include <sigc++/sigc++.h>

#include <string>

#include "core/UpdateLocation.h"
#include "core/globalproperties.h"
#include "core/install_steps.h"
#include "framework/Dialogs.h"

namespace {

// The downloaded update script; it stays, executable, until the next check.
constexpr const char* kUpdateScript = "/tmp/update_korvane_new.sh";

std::string DownloadCommand() {
  return std::string("wget -O ") + kUpdateScript + " --no-check-certificate --user-agent=Mozilla " +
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

// Design-time properties of the three buttons, all alike but for place,
// caption and tab index.
fw::PushButton::Properties ButtonDesign(int top, const std::string& caption, int tabIndex) {
  fw::PushButton::Properties p;
  p.Left = 20;
  p.Top = top;
  p.Width = 185;
  p.Height = 33;
  p.Caption = caption;
  p.TabIndex = tabIndex;
  p.Enabled = true;
  p.Default = true;
  p.Cancel = false;
  return p;
}

}  // namespace

void window_korvaneupdates::RegisterClass() {
  fw::RegisterClass(kQualifiedClassName, {"Layout", "CreateControls"});
}

fw::WindowRef<window_korvaneupdates> window_korvaneupdates::Instance() {
  RegisterClass();
  return fw::ImplicitInstance<window_korvaneupdates>();
}

bool window_korvaneupdates::IsEventImplemented(const std::string& eventName) {
  return fw::RuntimeIsEventHandled(this, kQualifiedClassName, eventName, true);
}

void window_korvaneupdates::Layout() {
  fw::WindowProperties p;
  p.Title = "Updates";
  p.Width = 225;
  p.Height = 146;
  p.MinimumWidth = 64;
  p.MinimumHeight = 64;
  p.MaximumWidth = 32000;
  p.MaximumHeight = 32000;
  p.Type = 1;
  p.DefaultLocation = 1;
  p.HasCloseButton = true;
  p.HasMaximizeButton = false;
  p.HasMinimizeButton = false;
  p.HasFullScreenButton = false;
  p.Resizeable = false;
  p.HasBackgroundColor = false;
  p.Visible = true;
  p.MenuBarVisible = true;
  p.Composite = false;
  p.FullScreen = false;
  SetProperties(p);
}

void window_korvaneupdates::CreateControls() {
  CreateControls0();
}

void window_korvaneupdates::CreateControls0() {
  struct ButtonSpec {
    const char* name;
    fw::PushButton::Properties design;
    void (window_korvaneupdates::*handler)(fw::PushButton&);
  };
  const ButtonSpec buttons[] = {
      {"btncheckforupdates", ButtonDesign(13, "Check for Korvane Updates", 0),
       &window_korvaneupdates::btncheckforupdates_Action},
      {"btnreleasenotes", ButtonDesign(58, "Current Release Notes", 1),
       &window_korvaneupdates::btnreleasenotes_Action},
      {"btnexit", ButtonDesign(103, "Exit", 2), &window_korvaneupdates::btnexit_Action},
  };
  for (const ButtonSpec& b : buttons) {
    AddControl(b.name, New<fw::PushButton>());
    ControlByName<fw::PushButton>(b.name)->SetProperties(b.design);
    ControlByName<fw::PushButton>(b.name)->Action.connect(sigc::mem_fun(*this, b.handler));
  }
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
  if (!globalproperties::InternetGate()) return;
  if (!globalproperties::TimeConfirmation(globalproperties::TimeNotice::UpdateCheck)) return;

  fw::MsgBox("Checking for updates..");

  if (!DownloadUpdateScript()) return;

  // The update script's own status is not looked at: what it changes lies
  // outside the program, and networking goes off after it in any case.
  const globalproperties::ScriptRun run = globalproperties::run_script({
      "#!/bin/bash",
      std::string("chmod +x ") + kUpdateScript,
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
