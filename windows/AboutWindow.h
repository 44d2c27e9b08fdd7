// The About window "About Korvane by Quelm Updater": the version and a text
// about the maker, closed by "OK".
#pragma once

#include <string>

#include "framework/controls.h"
#include "framework/event_classes.h"

class AboutWindow : public fw::DesignedWindowClass<AboutWindow> {
 public:
  static constexpr const char* kQualifiedClassName = "AboutWindow.AboutWindow";

  void OKButton_Action(fw::PushButton& button);
  void VersionLabel_Open(fw::Label& label);

  // Control accessors; each looks its control up by name.
  fw::PushButton* OKButton();
  fw::Label* InfoLabel();
  fw::Label* VersionLabel();

 protected:
  void Layout() override;

 private:
  friend DesignedWindowClass;
  void CreateControls0();
};
