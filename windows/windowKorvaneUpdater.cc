/*
 * Builds the main window and handles its window-level actions. Layout sets the window's
 * properties. Design splits the kControls table before kFirstOfCreateControls1, and
 * CreateControls0 and CreateControls1 each make one part, each calling Design afresh, so the split
 * follows from the table alone. The accessors look each control up by name on every call. The
 * Help, About, timer and open handlers all run globalproperties::check_status, the status refresh:
 * Timer1 repeats it every 10000 ms and Event_Open runs it once on opening. Quit closes this
 * window.
 */
#include "windows/windowKorvaneUpdater.h"

#include <string>

#include "core/globalproperties.h"
#include "core/settings.h"
#include "framework/control_table.h"
#include "framework/dialogs.h"
#include "windows/AboutWindow.h"

namespace {

using W = windowKorvaneUpdater;

// Design-time colours: the lamps are white until the first refresh paints
// them; the panels are grey.
constexpr fw::Color kWhite = 0xFFFFFF;
// The same grey as the About window's background colour.
constexpr fw::Color kPanelGrey = 0xC0C0C0;

// The window's controls in creation order. Every push button is a default
// button; the labels are the panels' titles.
// clang-format off
const fw::ControlDesign kControls[] = {
    {.Name = "Rectangle4", .Class = fw::Class<fw::Rectangle>, .Left = 346, .Top = 138, .Width = 242, .Height = 235, .TabIndex = 18, .FillColor = kPanelGrey},
    {.Name = "btnversioncheck", .Class = fw::Class<fw::PushButton>, .Parent = "Rectangle4", .Caption = "Check for OS Updates", .Left = 374, .Top = 147, .Width = 185, .Height = 33, .TabIndex = 0, .Enabled = false, .Default = true},
    {.Name = "btncheckforupdates", .Class = fw::Class<fw::PushButton>, .Parent = "Rectangle4", .Caption = "Check for Korvane Updates", .Left = 374, .Top = 192, .Width = 185, .Height = 33, .TabIndex = 1, .Default = true, .Handler = &W::btncheckforupdates_Action},
    {.Name = "btnrollback", .Class = fw::Class<fw::PushButton>, .Parent = "Rectangle4", .Caption = "Rollback Korvane Update", .Left = 374, .Top = 237, .Width = 185, .Height = 33, .TabIndex = 2, .Enabled = false, .Default = true},
    {.Name = "btnkorvanesettings", .Class = fw::Class<fw::PushButton>, .Parent = "Rectangle4", .Caption = "Korvane Settings", .Left = 374, .Top = 282, .Width = 185, .Height = 33, .TabIndex = 3, .Enabled = false, .Default = true},
    {.Name = "btnkorvanebackup", .Class = fw::Class<fw::PushButton>, .Parent = "Rectangle4", .Caption = "Backup Korvane", .Left = 374, .Top = 331, .Width = 185, .Height = 33, .TabIndex = 4, .Default = true, .Handler = &W::btnkorvanebackup_Action},
    {.Name = "Rectangle2", .Class = fw::Class<fw::Rectangle>, .Left = 35, .Top = 138, .Width = 242, .Height = 235, .TabIndex = 14, .FillColor = kPanelGrey},
    {.Name = "btndisablenetwork", .Class = fw::Class<fw::PushButton>, .Parent = "Rectangle2", .Caption = "Disable", .Left = 65, .Top = 192, .Width = 185, .Height = 33, .TabIndex = 0, .Default = true, .Handler = &W::btndisablenetwork_Action},
    {.Name = "btnenablenetwork", .Class = fw::Class<fw::PushButton>, .Parent = "Rectangle2", .Caption = "Enable", .Left = 65, .Top = 147, .Width = 185, .Height = 33, .TabIndex = 1, .Default = true, .Handler = &W::btnenablenetwork_Action},
    {.Name = "btndisabledirect", .Class = fw::Class<fw::PushButton>, .Parent = "Rectangle2", .Caption = "Disable Direct", .Left = 65, .Top = 282, .Width = 185, .Height = 33, .TabIndex = 2, .Default = true, .Handler = &W::btndisabledirect_Action},
    {.Name = "btnenabledirect", .Class = fw::Class<fw::PushButton>, .Parent = "Rectangle2", .Caption = "Enable Direct", .Left = 65, .Top = 237, .Width = 185, .Height = 33, .TabIndex = 3, .Default = true, .Handler = &W::btnenabledirect_Action},
    {.Name = "btneditdirectconfig", .Class = fw::Class<fw::PushButton>, .Parent = "Rectangle2", .Caption = "Edit Direct Config", .Left = 65, .Top = 327, .Width = 185, .Height = 33, .TabIndex = 4, .Default = true, .Handler = &W::btneditdirectconfig_Action},
    {.Name = "networkingenabled", .Class = fw::Class<fw::Oval>, .Parent = "Rectangle2", .Left = 42, .Top = 179, .Width = 21, .Height = 17, .TabIndex = 5, .FillColor = kWhite},
    {.Name = "directenabled", .Class = fw::Class<fw::Oval>, .Parent = "Rectangle2", .Left = 42, .Top = 268, .Width = 21, .Height = 17, .TabIndex = 6, .FillColor = kWhite},
    {.Name = "Rectangle1", .Class = fw::Class<fw::Rectangle>, .Left = 20, .Top = 20, .Width = 272, .Height = 100, .TabIndex = 12, .FillColor = kPanelGrey},
    {.Name = "btnenablegpstime", .Class = fw::Class<fw::PushButton>, .Parent = "Rectangle1", .Caption = "Enable", .Left = 48, .Top = 31, .Width = 185, .Height = 33, .TabIndex = 0, .Default = true, .Handler = &W::btnenablegpstime_Action},
    {.Name = "btndisablegpstime", .Class = fw::Class<fw::PushButton>, .Parent = "Rectangle1", .Caption = "Disable", .Left = 48, .Top = 76, .Width = 185, .Height = 33, .TabIndex = 1, .Default = true, .Handler = &W::btndisablegpstime_Action},
    {.Name = "gpsenabled", .Class = fw::Class<fw::Oval>, .Parent = "Rectangle1", .Left = 24, .Top = 63, .Width = 21, .Height = 17, .TabIndex = 3, .FillColor = kWhite},
    {.Name = "btn_configgps", .Class = fw::Class<fw::PushButton>, .Parent = "Rectangle1", .Caption = "C", .Left = 249, .Top = 58, .Width = 33, .Height = 22, .TabIndex = 4, .Default = true, .Handler = &W::btn_configgps_Action},
    {.Name = "btnhelp", .Class = fw::Class<fw::PushButton>, .Caption = "Help", .Left = 20, .Top = 385, .Width = 160, .Height = 33, .TabIndex = 6, .Default = true, .Handler = &W::btnhelp_Action},
    {.Name = "btnabout", .Class = fw::Class<fw::PushButton>, .Caption = "About Updater", .Left = 242, .Top = 385, .Width = 160, .Height = 33, .TabIndex = 7, .Default = true, .Handler = &W::btnabout_Action},
    {.Name = "btnquit", .Class = fw::Class<fw::PushButton>, .Caption = "Quit", .Left = 475, .Top = 385, .Width = 149, .Height = 33, .TabIndex = 8, .Default = true, .Handler = &W::btnquit_Action},
    {.Name = "Label1", .Class = fw::Class<fw::Label>, .Caption = "GPS Time", .Left = 109, .Top = 3, .Width = 79, .Height = 20, .TabIndex = 13, .Transparent = true},
    {.Name = "Label2", .Class = fw::Class<fw::Label>, .Caption = "Networking", .Left = 123, .Top = 121, .Width = 88, .Height = 20, .TabIndex = 15, .Transparent = true},
    {.Name = "Rectangle3", .Class = fw::Class<fw::Rectangle>, .Left = 330, .Top = 20, .Width = 272, .Height = 100, .TabIndex = 16, .FillColor = kPanelGrey},
    {.Name = "btnenablemausberry", .Class = fw::Class<fw::PushButton>, .Parent = "Rectangle3", .Caption = "Enable", .Left = 357, .Top = 33, .Width = 185, .Height = 33, .TabIndex = 0, .Default = true, .Handler = &W::btnenablemausberry_Action},
    {.Name = "btndisablemausberry", .Class = fw::Class<fw::PushButton>, .Parent = "Rectangle3", .Caption = "Disable", .Left = 357, .Top = 78, .Width = 185, .Height = 33, .TabIndex = 1, .Default = true, .Handler = &W::btndisablemausberry_Action},
    {.Name = "btn_configdelay", .Class = fw::Class<fw::PushButton>, .Parent = "Rectangle3", .Caption = "C", .Left = 561, .Top = 59, .Width = 33, .Height = 22, .TabIndex = 2, .Default = true, .Handler = &W::btn_configdelay_Action},
    {.Name = "mausberryenabled", .Class = fw::Class<fw::Oval>, .Parent = "Rectangle3", .Left = 336, .Top = 63, .Width = 21, .Height = 17, .TabIndex = 3, .FillColor = kWhite},
    {.Name = "Label3", .Class = fw::Class<fw::Label>, .Caption = "Mausberry", .Left = 422, .Top = 3, .Width = 79, .Height = 20, .TabIndex = 17, .Transparent = true},
    // Made by CreateControls1 from here on (kFirstOfCreateControls1).
    {.Name = "Label4", .Class = fw::Class<fw::Label>, .Caption = "General", .Left = 439, .Top = 121, .Width = 72, .Height = 20, .TabIndex = 19, .Transparent = true},
    {.Name = "Timer1", .Class = fw::Class<W::_wrapper_Timer1>, .RunMode = fw::Timer::Multiple, .Period = 10000, .Handler = &W::Timer1_Action},
    {.Name = "Line1", .Class = fw::Class<fw::Line>, .X1 = 35, .Y1 = 230, .X2 = 276, .Y2 = 230, .Thickness = 1, .LineColor = 0x000000},
    {.Name = "AsyncShell", .Class = fw::Class<W::_wrapper_AsyncShell>, .ExecuteMode = fw::Shell::Asynchronous, .TimeOut = 0},
};
// clang-format on

// CreateControls0 makes the four panels with their members, the titles of
// three of them and the bottom row; CreateControls1, from its first control
// on, the title of the "General" panel, the refresh timer, the line across
// the networking panel and the asynchronous command runner. A control added
// before this one is made by CreateControls0, one added after it by
// CreateControls1.
constexpr const char* kFirstOfCreateControls1 = "Label4";

}  // namespace

// ---------------------------------------------------------------------------
// The control wrappers: fw::PaneChildLink makes each a child that knows its
// window only weakly.

void windowKorvaneUpdater::_wrapper_Timer1::RegisterClass() {
  // Registers the timer wrapper under its qualified class name, with no further entries.
  fw::RegisterClass(kQualifiedClassName, {});
}

// The same registration for the wrapper of the asynchronous command runner.
void windowKorvaneUpdater::_wrapper_AsyncShell::RegisterClass() {
  fw::RegisterClass(kQualifiedClassName, {});
}

// ---------------------------------------------------------------------------
// The class.

void windowKorvaneUpdater::Layout() {
  // With no close button, the window can be left only through Quit, whose handler closes it.
  SetProperties({.Title = "Korvane by Quelm Updater",
                 .Width = 644,
                 .Height = 438,
                 .HasCloseButton = false,
                 .DefaultLocation = 2});
}

// SplitBefore cuts at the entry named Label4. Of the 34 entries, the first 30 go to First, and
// Label4, Timer1, Line1 and AsyncShell go to Second. Renaming Label4 or moving it in the table
// moves the cut.
fw::DesignParts windowKorvaneUpdater::Design() {
  return fw::SplitBefore(kControls, kFirstOfCreateControls1);
}

// Made from the first part. In the table each panel comes before its members, and each member
// names its panel as Parent.
void windowKorvaneUpdater::CreateControls0() {
  fw::MakeControls(*this, Design().First);
}

// Makes the second part, including Timer1 with its repeating 10000 ms period and AsyncShell, which
// is set to asynchronous with a TimeOut of 0.
void windowKorvaneUpdater::CreateControls1() {
  fw::MakeControls(*this, Design().Second);
}

// ---------------------------------------------------------------------------
// Control accessors: each looks its control up by name, every time.

fw::Rectangle* windowKorvaneUpdater::Rectangle4() {
  return ControlByName<fw::Rectangle>("Rectangle4");
}
// Disabled in the design and given no handler, like btnrollback and btnkorvanesettings.
fw::PushButton* windowKorvaneUpdater::btnversioncheck() {
  return ControlByName<fw::PushButton>("btnversioncheck");
}
fw::PushButton* windowKorvaneUpdater::btncheckforupdates() {
  return ControlByName<fw::PushButton>("btncheckforupdates");
}
fw::PushButton* windowKorvaneUpdater::btnrollback() {
  return ControlByName<fw::PushButton>("btnrollback");
}
fw::PushButton* windowKorvaneUpdater::btnkorvanesettings() {
  return ControlByName<fw::PushButton>("btnkorvanesettings");
}
fw::PushButton* windowKorvaneUpdater::btnkorvanebackup() {
  return ControlByName<fw::PushButton>("btnkorvanebackup");
}
fw::Rectangle* windowKorvaneUpdater::Rectangle2() {
  return ControlByName<fw::Rectangle>("Rectangle2");
}
fw::PushButton* windowKorvaneUpdater::btndisablenetwork() {
  return ControlByName<fw::PushButton>("btndisablenetwork");
}
fw::PushButton* windowKorvaneUpdater::btnenablenetwork() {
  return ControlByName<fw::PushButton>("btnenablenetwork");
}
fw::PushButton* windowKorvaneUpdater::btndisabledirect() {
  return ControlByName<fw::PushButton>("btndisabledirect");
}
fw::PushButton* windowKorvaneUpdater::btnenabledirect() {
  return ControlByName<fw::PushButton>("btnenabledirect");
}
fw::PushButton* windowKorvaneUpdater::btneditdirectconfig() {
  return ControlByName<fw::PushButton>("btneditdirectconfig");
}
// The networking lamp. Like the other three ovals, it starts white from the design.
fw::Oval* windowKorvaneUpdater::networkingenabled() {
  return ControlByName<fw::Oval>("networkingenabled");
}
fw::Oval* windowKorvaneUpdater::directenabled() {
  return ControlByName<fw::Oval>("directenabled");
}
fw::Rectangle* windowKorvaneUpdater::Rectangle1() {
  return ControlByName<fw::Rectangle>("Rectangle1");
}
fw::PushButton* windowKorvaneUpdater::btnenablegpstime() {
  return ControlByName<fw::PushButton>("btnenablegpstime");
}
fw::PushButton* windowKorvaneUpdater::btndisablegpstime() {
  return ControlByName<fw::PushButton>("btndisablegpstime");
}
fw::Oval* windowKorvaneUpdater::gpsenabled() {
  return ControlByName<fw::Oval>("gpsenabled");
}
fw::PushButton* windowKorvaneUpdater::btn_configgps() {
  return ControlByName<fw::PushButton>("btn_configgps");
}
fw::PushButton* windowKorvaneUpdater::btnhelp() {
  return ControlByName<fw::PushButton>("btnhelp");
}
fw::PushButton* windowKorvaneUpdater::btnabout() {
  return ControlByName<fw::PushButton>("btnabout");
}
fw::PushButton* windowKorvaneUpdater::btnquit() {
  return ControlByName<fw::PushButton>("btnquit");
}
fw::Label* windowKorvaneUpdater::Label1() {
  return ControlByName<fw::Label>("Label1");
}
fw::Label* windowKorvaneUpdater::Label2() {
  return ControlByName<fw::Label>("Label2");
}
fw::Rectangle* windowKorvaneUpdater::Rectangle3() {
  return ControlByName<fw::Rectangle>("Rectangle3");
}
fw::PushButton* windowKorvaneUpdater::btnenablemausberry() {
  return ControlByName<fw::PushButton>("btnenablemausberry");
}
fw::PushButton* windowKorvaneUpdater::btndisablemausberry() {
  return ControlByName<fw::PushButton>("btndisablemausberry");
}
fw::PushButton* windowKorvaneUpdater::btn_configdelay() {
  return ControlByName<fw::PushButton>("btn_configdelay");
}
fw::Oval* windowKorvaneUpdater::mausberryenabled() {
  return ControlByName<fw::Oval>("mausberryenabled");
}
fw::Label* windowKorvaneUpdater::Label3() {
  return ControlByName<fw::Label>("Label3");
}
fw::Label* windowKorvaneUpdater::Label4() {
  return ControlByName<fw::Label>("Label4");
}
// Made as the _wrapper_Timer1 class but returned through the fw::Timer type.
fw::Timer* windowKorvaneUpdater::Timer1() {
  return ControlByName<fw::Timer>("Timer1");
}
fw::Line* windowKorvaneUpdater::Line1() {
  return ControlByName<fw::Line>("Line1");
}
// Looked up as fw::ShellControl and returned through the accessor's fw::Shell type.
fw::Shell* windowKorvaneUpdater::AsyncShell() {
  return ControlByName<fw::ShellControl>("AsyncShell");
}

// ---------------------------------------------------------------------------
// Handlers of the window itself; the panel handlers live with their features.

// Opens the knowledge-base page when the internet can be reached.
void windowKorvaneUpdater::btnhelp_Action(fw::PushButton&) {
  // The gate tells the user when there is no connection.
  if (globalproperties::WarnUnlessOnline()) {
    // The page is on settings::kWebHost, the same host the update check downloads from.
    fw::ShowURL("https://" + std::string(settings::kWebHost) +
                "/encyclopedia/korvane-knowledge-base/");
  }
  // The refresh runs whether or not the gate let the page open.
  globalproperties::check_status();
}

// Refreshes first, then shows the one About window.
void windowKorvaneUpdater::btnabout_Action(fw::PushButton&) {
  // The refresh runs first, so any message it shows comes before the About window appears.
  globalproperties::check_status();
  // Instance gives the one About window, so a later press shows that window again rather than a
  // second one.
  AboutWindow::Instance()->Show();
}

// Closes the main window and nothing else; the run ends once no window is
// left.
void windowKorvaneUpdater::btnquit_Action(fw::PushButton&) {
  Close();
}

// The timer fires every 10000 ms in Multiple run mode, so the status is refreshed every ten
// seconds.
void windowKorvaneUpdater::Timer1_Action(fw::Timer&) {
  globalproperties::check_status();
}

// Refreshes once on opening, so the lamps get their colours at once rather than at the first timer
// tick.
void windowKorvaneUpdater::Event_Open() {
  globalproperties::check_status();
}
