// The About window "About Korvane by Quelm Updater": the version and a text
// about the maker, closed by "OK".
#pragma once

#include <string>

#include "framework/Controls.h"
#include "framework/Window.h"

class AboutWindow : public fw::Window {
 public:
  static constexpr const char* kQualifiedClassName = "AboutWindow.AboutWindow";

  // Registers the class with the window events it hooks; later calls do
  // nothing.
  static void RegisterClass();
  // The open About window, or a new one; never shows it.
  static fw::WindowRef<AboutWindow> Instance();

  std::string QualifiedClassName() const override { return kQualifiedClassName; }
  bool IsEventImplemented(const std::string& eventName) override;

  void OKButton_Action(fw::PushButton& button);
  void VersionLabel_Open(fw::Label& label);

  // Control accessors; each looks its control up by name.
  fw::PushButton* OKButton();
  fw::Label* InfoLabel();
  fw::Label* VersionLabel();

 protected:
  void Layout() override;
  void CreateControls() override;

 private:
  void CreateControls0();
};
