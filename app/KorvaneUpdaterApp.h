// The application object. By itself it does one thing: when the application
// opens, it installs the style sheet for the whole screen.
#pragma once

#include <string>

#include "framework/event_classes.h"

class KorvaneUpdaterApp : public fw::ApplicationClass<KorvaneUpdaterApp> {
 public:
  static constexpr const char* kClassName = "KorvaneUpdaterApp";
  // The library the style-sheet functions are looked up in.
  static constexpr const char* kGtkLibrary = "libgtk-3";
  // Priority of the style sheet among the screen's providers.
  static constexpr unsigned kStyleSheetPriority = 900;

  // The application's Open event: installs the style sheet through GTK
  // functions looked up by name. FunctionNotFoundException when one is
  // missing; then nothing is installed.
  void Event_Open() override;
  void Constructor() {}
};
