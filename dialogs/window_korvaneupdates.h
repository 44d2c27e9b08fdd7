// The Updates window: "Check for Korvane Updates" downloads and runs the update
// script and then switches networking off, "Current Release Notes" opens the
// release notes, "Exit" closes the window. There is one at a time, reached
// through Instance().
#pragma once

#include <string>

#include "framework/controls.h"
#include "framework/event_classes.h"

class window_korvaneupdates : public fw::DesignedWindowClass<window_korvaneupdates> {
 public:
  static constexpr const char* kQualifiedClassName = "window_korvaneupdates.window_korvaneupdates";

 protected:
  void Layout() override;

 private:
  friend DesignedWindowClass;
  void CreateControls0();

 public:
  // Control accessors; each looks its button up by name.
  fw::PushButton* btncheckforupdates();
  fw::PushButton* btnreleasenotes();
  fw::PushButton* btnexit();

  // The update check: internet gate, time confirmation, download, the update
  // script, then networking off.
  void btncheckforupdates_Action(fw::PushButton& button);
  // Restores and opens the release notes; no status refresh.
  void btnreleasenotes_Action(fw::PushButton& button);
  // Closes this window only.
  void btnexit_Action(fw::PushButton& button);
};
