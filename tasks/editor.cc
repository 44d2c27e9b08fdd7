// The editor actions: the live access-point configuration or the Korvane
// release notes opened in leafpad, each after a copy made by a script run.
// The editor runs on a runner of its own and is waited for; meanwhile the
// windows keep repainting.

#include <string>

#include "core/globalproperties.h"
#include "framework/dialogs.h"
#include "framework/shell.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

// Runs the copy line as a step script; when that run succeeded, opens the file
// in the editor on `editor` and returns once the editor has been closed.
// Otherwise the error report, and no editor.
void CopyThenEdit(fw::Shell& editor, const std::string& copyLine, const std::string& file) {
  const globalproperties::ScriptRun run = globalproperties::run_script({"#!/bin/bash", copyLine});
  if (run.Status == 0) {
    editor.Execute("/usr/bin/leafpad " + file);
  } else {
    globalproperties::ShowErrorReport(run.ErrorCode);
  }
}

}  // namespace

void windowKorvaneUpdater::btneditdirectconfig_Action(fw::PushButton&) {
  globalproperties::check_status();
  globalproperties::Editapd();
}

// The live configuration is saved as hostapd.conf.bak before it is edited.
void globalproperties::Editapd() {
  fw::Shell editor;
  fw::MsgBox("If the file is empty, you need to click Enable Direct");
  CopyThenEdit(editor, "cp /etc/hostapd/hostapd.conf /etc/hostapd/hostapd.conf.bak",
               "/etc/hostapd/hostapd.conf");
}

// The release notes are restored from their copy before they are shown.
void globalproperties::ReadReleaseNotes() {
  fw::Shell editor;
  CopyThenEdit(editor, "cp /etc/korvane/release_notes.txt.bak /etc/korvane/release_notes.txt",
               "/etc/korvane/release_notes.txt");
}
