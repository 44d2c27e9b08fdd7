/*
 * Builds the About window and handles its one action. Layout sets the title, a 388 by 236 size and
 * a grey background. CreateControls0 makes the OK button and two labels from the kControls table,
 * and each accessor finds its control by name on every call. OK closes this window. The version
 * label's Open handler does nothing, so the label keeps the caption given in the table.
 */
#include "windows/AboutWindow.h"

#include "core/settings.h"
#include "framework/control_table.h"

namespace {

using W = AboutWindow;

// The window's controls in creation order.
// clang-format off
const fw::ControlDesign kControls[] = {
    {.Name = "OKButton", .Class = fw::Class<fw::PushButton>, .Caption = "OK", .Left = 149, .Top = 174, .Width = 91, .Height = 33, .TabIndex = 3, .Default = true, .Handler = &W::OKButton_Action},
    {.Name = "InfoLabel", .Class = fw::Class<fw::Label>, .Caption = settings::kAboutText, .Left = 20, .Top = 39, .Width = 348, .Height = 122, .TabIndex = 2, .Multiline = true},
    {.Name = "VersionLabel", .Class = fw::Class<fw::Label>, .Caption = "Version 1.0.2", .Left = 20, .Top = 7, .Width = 348, .Height = 20, .TabIndex = 1, .TextAlignment = 2, .Handler = &W::VersionLabel_Open},
};
// clang-format on

}  // namespace

void AboutWindow::Layout() {
  SetProperties({.Title = "About Korvane by Quelm Updater",
                 .Width = 388,
                 .Height = 236,
                 .Type = 1,
                 .HasBackgroundColor = true,
                 .BackgroundColor = 0xC0C0C0});
}

// The table gives the creation order, so OK is made first even though its tab index is 3, after
// the two labels' 1 and 2.
void AboutWindow::CreateControls0() {
  fw::MakeControls(*this, kControls);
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

// Closes only this window; nothing else is refreshed or closed here.
void AboutWindow::OKButton_Action(fw::PushButton&) {
  Close();
}

// The version text stays as designed, whatever the application's version.
void AboutWindow::VersionLabel_Open(fw::Label&) {}
