#include "windows/AboutWindow.h"

#include "core/Settings.h"

void AboutWindow::RegisterClass() {
  fw::RegisterClass(kQualifiedClassName, {"Layout", "CreateControls"});
}

fw::WindowRef<AboutWindow> AboutWindow::Instance() {
  RegisterClass();
  return fw::ImplicitInstance<AboutWindow>();
}

bool AboutWindow::IsEventImplemented(const std::string& eventName) {
  return fw::RuntimeIsEventHandled(this, kQualifiedClassName, eventName, true);
}

void AboutWindow::Layout() {
  SetProperties({.Title = "About Korvane by Quelm Updater",
                 .Width = 388,
                 .Height = 236,
                 .MinimumWidth = 64,
                 .MinimumHeight = 64,
                 .MaximumWidth = 32000,
                 .MaximumHeight = 32000,
                 .Type = 1,
                 .HasCloseButton = true,
                 .HasMinimizeButton = true,
                 .HasMaximizeButton = false,
                 .HasFullScreenButton = false,
                 .FullScreen = false,
                 .Resizeable = false,
                 .Composite = false,
                 .DefaultLocation = 0,
                 .MacProcID = 0,
                 .Visible = true,
                 .HasBackgroundColor = true,
                 .BackgroundColor = 0xC0C0C0,
                 .MenuBarVisible = true,
                 .LiveResize = true});
}

void AboutWindow::CreateControls() {
  CreateControls0();
}

void AboutWindow::CreateControls0() {
  AddControl("OKButton", New<fw::PushButton>());
  ControlByName<fw::PushButton>("OKButton")
      ->SetProperties({.Parent = "",
                       .Left = 149,
                       .Top = 174,
                       .Width = 91,
                       .Height = 33,
                       .Caption = "OK",
                       .TabIndex = 3,
                       .Enabled = true,
                       .Default = true,
                       .Cancel = false});
  ControlByName<fw::PushButton>("OKButton")
      ->Action.connect(sigc::mem_fun(*this, &AboutWindow::OKButton_Action));

  AddControl("InfoLabel", New<fw::Label>());
  ControlByName<fw::Label>("InfoLabel")
      ->SetProperties({.Parent = "",
                       .Left = 20,
                       .Top = 39,
                       .Width = 348,
                       .Height = 122,
                       .Text = settings::kAboutText,
                       .TabIndex = 2,
                       .TextColor = 0x000000,
                       .TextAlignment = 0,
                       .Multiline = true,
                       .Transparent = false});

  AddControl("VersionLabel", New<fw::Label>());
  ControlByName<fw::Label>("VersionLabel")
      ->SetProperties({.Parent = "",
                       .Left = 20,
                       .Top = 7,
                       .Width = 348,
                       .Height = 20,
                       .Text = "Version 1.0.2",
                       .TabIndex = 1,
                       .TextColor = 0x000000,
                       .TextAlignment = 2,
                       .Multiline = false,
                       .Transparent = false});
  ControlByName<fw::Label>("VersionLabel")
      ->Open.connect(sigc::mem_fun(*this, &AboutWindow::VersionLabel_Open));
}

fw::PushButton* AboutWindow::OKButton() {
  return ControlByName<fw::PushButton>("OKButton");
}
fw::Label* AboutWindow::InfoLabel() {
  return ControlByName<fw::Label>("InfoLabel");
}
fw::Label* AboutWindow::VersionLabel() {
  return ControlByName<fw::Label>("VersionLabel");
}

void AboutWindow::OKButton_Action(fw::PushButton&) {
  Close();
}

// The version text stays as designed, whatever the application's version.
void AboutWindow::VersionLabel_Open(fw::Label&) {}
