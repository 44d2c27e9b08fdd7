#include "windows/windowKorvaneUpdater.h"

#include <string>

#include "core/Settings.h"
#include "core/globalproperties.h"
#include "framework/Dialogs.h"
#include "windows/AboutWindow.h"

namespace {

// Design-time colours: the lamps are white until the first refresh paints
// them; the panels are grey.
constexpr fw::Color kWhite = 0xFFFFFF;
constexpr fw::Color kPanelGrey = 0xC0C0C0;

}  // namespace

// ---------------------------------------------------------------------------
// The control wrappers: fw::PaneChildLink makes each a child that knows its
// window only weakly.

void windowKorvaneUpdater::_wrapper_Timer1::RegisterClass() {
  fw::RegisterClass(kQualifiedClassName, {});
}

void windowKorvaneUpdater::_wrapper_AsyncShell::RegisterClass() {
  fw::RegisterClass(kQualifiedClassName, {});
}

// ---------------------------------------------------------------------------
// The class.

void windowKorvaneUpdater::RegisterClass() {
  fw::RegisterClass(kQualifiedClassName, {"Layout", "CreateControls", "Open"});
}

fw::WindowRef<windowKorvaneUpdater> windowKorvaneUpdater::Instance() {
  RegisterClass();
  return fw::ImplicitInstance<windowKorvaneUpdater>();
}

bool windowKorvaneUpdater::IsEventImplemented(const std::string& eventName) {
  return fw::RuntimeIsEventHandled(this, kQualifiedClassName, eventName, true);
}

void windowKorvaneUpdater::Layout() {
  SetProperties({.Title = "Korvane by Quelm Updater",
                 .Width = 644,
                 .Height = 438,
                 .MinimumWidth = 64,
                 .MinimumHeight = 64,
                 .MaximumWidth = 32000,
                 .MaximumHeight = 32000,
                 .Type = 0,
                 .HasCloseButton = false,
                 .HasMinimizeButton = true,
                 .HasMaximizeButton = false,
                 .HasFullScreenButton = false,
                 .FullScreen = false,
                 .Resizeable = false,
                 .Composite = false,
                 .DefaultLocation = 2,
                 .MacProcID = 0,
                 .Visible = true,
                 .HasBackgroundColor = false,
                 .BackgroundColor = 0xFFFFFF,
                 .MenuBarVisible = true});
}

void windowKorvaneUpdater::CreateControls() {
  CreateControls0();
  CreateControls1();
}

// The four panels with their members, the titles of three of them, and the
// bottom row.
void windowKorvaneUpdater::CreateControls0() {
  AddControl("Rectangle4", New<fw::Rectangle>());
  ControlByName<fw::Rectangle>("Rectangle4")
      ->SetProperties({.Parent = "",
                       .Left = 346,
                       .Top = 138,
                       .Width = 242,
                       .Height = 235,
                       .TabIndex = 18,
                       .FillColor = kPanelGrey,
                       .BorderColor = 0x000000});

  AddControl("btnversioncheck", New<fw::PushButton>());
  ControlByName<fw::PushButton>("btnversioncheck")
      ->SetProperties({.Parent = "Rectangle4",
                       .Left = 374,
                       .Top = 147,
                       .Width = 185,
                       .Height = 33,
                       .Caption = "Check for OS Updates",
                       .TabIndex = 0,
                       .Enabled = false,
                       .Default = true,
                       .Cancel = false});

  AddControl("btncheckforupdates", New<fw::PushButton>());
  ControlByName<fw::PushButton>("btncheckforupdates")
      ->SetProperties({.Parent = "Rectangle4",
                       .Left = 374,
                       .Top = 192,
                       .Width = 185,
                       .Height = 33,
                       .Caption = "Check for Korvane Updates",
                       .TabIndex = 1,
                       .Enabled = true,
                       .Default = true,
                       .Cancel = false});
  ControlByName<fw::PushButton>("btncheckforupdates")
      ->Action.connect(sigc::mem_fun(*this, &windowKorvaneUpdater::btncheckforupdates_Action));

  AddControl("btnrollback", New<fw::PushButton>());
  ControlByName<fw::PushButton>("btnrollback")
      ->SetProperties({.Parent = "Rectangle4",
                       .Left = 374,
                       .Top = 237,
                       .Width = 185,
                       .Height = 33,
                       .Caption = "Rollback Korvane Update",
                       .TabIndex = 2,
                       .Enabled = false,
                       .Default = true,
                       .Cancel = false});

  AddControl("btnkorvanesettings", New<fw::PushButton>());
  ControlByName<fw::PushButton>("btnkorvanesettings")
      ->SetProperties({.Parent = "Rectangle4",
                       .Left = 374,
                       .Top = 282,
                       .Width = 185,
                       .Height = 33,
                       .Caption = "Korvane Settings",
                       .TabIndex = 3,
                       .Enabled = false,
                       .Default = true,
                       .Cancel = false});

  AddControl("btnkorvanebackup", New<fw::PushButton>());
  ControlByName<fw::PushButton>("btnkorvanebackup")
      ->SetProperties({.Parent = "Rectangle4",
                       .Left = 374,
                       .Top = 331,
                       .Width = 185,
                       .Height = 33,
                       .Caption = "Backup Korvane",
                       .TabIndex = 4,
                       .Enabled = true,
                       .Default = true,
                       .Cancel = false});
  ControlByName<fw::PushButton>("btnkorvanebackup")
      ->Action.connect(sigc::mem_fun(*this, &windowKorvaneUpdater::btnkorvanebackup_Action));

  AddControl("Rectangle2", New<fw::Rectangle>());
  ControlByName<fw::Rectangle>("Rectangle2")
      ->SetProperties({.Parent = "",
                       .Left = 35,
                       .Top = 138,
                       .Width = 242,
                       .Height = 235,
                       .TabIndex = 14,
                       .FillColor = kPanelGrey,
                       .BorderColor = 0x000000});

  AddControl("btndisablenetwork", New<fw::PushButton>());
  ControlByName<fw::PushButton>("btndisablenetwork")
      ->SetProperties({.Parent = "Rectangle2",
                       .Left = 65,
                       .Top = 192,
                       .Width = 185,
                       .Height = 33,
                       .Caption = "Disable",
                       .TabIndex = 0,
                       .Enabled = true,
                       .Default = true,
                       .Cancel = false});
  ControlByName<fw::PushButton>("btndisablenetwork")
      ->Action.connect(sigc::mem_fun(*this, &windowKorvaneUpdater::btndisablenetwork_Action));

  AddControl("btnenablenetwork", New<fw::PushButton>());
  ControlByName<fw::PushButton>("btnenablenetwork")
      ->SetProperties({.Parent = "Rectangle2",
                       .Left = 65,
                       .Top = 147,
                       .Width = 185,
                       .Height = 33,
                       .Caption = "Enable",
                       .TabIndex = 1,
                       .Enabled = true,
                       .Default = true,
                       .Cancel = false});
  ControlByName<fw::PushButton>("btnenablenetwork")
      ->Action.connect(sigc::mem_fun(*this, &windowKorvaneUpdater::btnenablenetwork_Action));

  AddControl("btndisabledirect", New<fw::PushButton>());
  ControlByName<fw::PushButton>("btndisabledirect")
      ->SetProperties({.Parent = "Rectangle2",
                       .Left = 65,
                       .Top = 282,
                       .Width = 185,
                       .Height = 33,
                       .Caption = "Disable Direct",
                       .TabIndex = 2,
                       .Enabled = true,
                       .Default = true,
                       .Cancel = false});
  ControlByName<fw::PushButton>("btndisabledirect")
      ->Action.connect(sigc::mem_fun(*this, &windowKorvaneUpdater::btndisabledirect_Action));

  AddControl("btnenabledirect", New<fw::PushButton>());
  ControlByName<fw::PushButton>("btnenabledirect")
      ->SetProperties({.Parent = "Rectangle2",
                       .Left = 65,
                       .Top = 237,
                       .Width = 185,
                       .Height = 33,
                       .Caption = "Enable Direct",
                       .TabIndex = 3,
                       .Enabled = true,
                       .Default = true,
                       .Cancel = false});
  ControlByName<fw::PushButton>("btnenabledirect")
      ->Action.connect(sigc::mem_fun(*this, &windowKorvaneUpdater::btnenabledirect_Action));

  AddControl("btneditdirectconfig", New<fw::PushButton>());
  ControlByName<fw::PushButton>("btneditdirectconfig")
      ->SetProperties({.Parent = "Rectangle2",
                       .Left = 65,
                       .Top = 327,
                       .Width = 185,
                       .Height = 33,
                       .Caption = "Edit Direct Config",
                       .TabIndex = 4,
                       .Enabled = true,
                       .Default = true,
                       .Cancel = false});
  ControlByName<fw::PushButton>("btneditdirectconfig")
      ->Action.connect(sigc::mem_fun(*this, &windowKorvaneUpdater::btneditdirectconfig_Action));

  AddControl("networkingenabled", New<fw::Oval>());
  ControlByName<fw::Oval>("networkingenabled")
      ->SetProperties({.Parent = "Rectangle2",
                       .Left = 42,
                       .Top = 179,
                       .Width = 21,
                       .Height = 17,
                       .TabIndex = 5,
                       .FillColor = kWhite,
                       .BorderColor = 0x000000});

  AddControl("directenabled", New<fw::Oval>());
  ControlByName<fw::Oval>("directenabled")
      ->SetProperties({.Parent = "Rectangle2",
                       .Left = 42,
                       .Top = 268,
                       .Width = 21,
                       .Height = 17,
                       .TabIndex = 6,
                       .FillColor = kWhite,
                       .BorderColor = 0x000000});

  AddControl("Rectangle1", New<fw::Rectangle>());
  ControlByName<fw::Rectangle>("Rectangle1")
      ->SetProperties({.Parent = "",
                       .Left = 20,
                       .Top = 20,
                       .Width = 272,
                       .Height = 100,
                       .TabIndex = 12,
                       .FillColor = kPanelGrey,
                       .BorderColor = 0x000000});

  AddControl("btnenablegpstime", New<fw::PushButton>());
  ControlByName<fw::PushButton>("btnenablegpstime")
      ->SetProperties({.Parent = "Rectangle1",
                       .Left = 48,
                       .Top = 31,
                       .Width = 185,
                       .Height = 33,
                       .Caption = "Enable",
                       .TabIndex = 0,
                       .Enabled = true,
                       .Default = true,
                       .Cancel = false});
  ControlByName<fw::PushButton>("btnenablegpstime")
      ->Action.connect(sigc::mem_fun(*this, &windowKorvaneUpdater::btnenablegpstime_Action));

  AddControl("btndisablegpstime", New<fw::PushButton>());
  ControlByName<fw::PushButton>("btndisablegpstime")
      ->SetProperties({.Parent = "Rectangle1",
                       .Left = 48,
                       .Top = 76,
                       .Width = 185,
                       .Height = 33,
                       .Caption = "Disable",
                       .TabIndex = 1,
                       .Enabled = true,
                       .Default = true,
                       .Cancel = false});
  ControlByName<fw::PushButton>("btndisablegpstime")
      ->Action.connect(sigc::mem_fun(*this, &windowKorvaneUpdater::btndisablegpstime_Action));

  AddControl("gpsenabled", New<fw::Oval>());
  ControlByName<fw::Oval>("gpsenabled")
      ->SetProperties({.Parent = "Rectangle1",
                       .Left = 24,
                       .Top = 63,
                       .Width = 21,
                       .Height = 17,
                       .TabIndex = 3,
                       .FillColor = kWhite,
                       .BorderColor = 0x000000});

  AddControl("btn_configgps", New<fw::PushButton>());
  ControlByName<fw::PushButton>("btn_configgps")
      ->SetProperties({.Parent = "Rectangle1",
                       .Left = 249,
                       .Top = 58,
                       .Width = 33,
                       .Height = 22,
                       .Caption = "C",
                       .TabIndex = 4,
                       .Enabled = true,
                       .Default = true,
                       .Cancel = false});
  ControlByName<fw::PushButton>("btn_configgps")
      ->Action.connect(sigc::mem_fun(*this, &windowKorvaneUpdater::btn_configgps_Action));

  AddControl("btnhelp", New<fw::PushButton>());
  ControlByName<fw::PushButton>("btnhelp")->SetProperties({.Parent = "",
                                                           .Left = 20,
                                                           .Top = 385,
                                                           .Width = 160,
                                                           .Height = 33,
                                                           .Caption = "Help",
                                                           .TabIndex = 6,
                                                           .Enabled = true,
                                                           .Default = true,
                                                           .Cancel = false});
  ControlByName<fw::PushButton>("btnhelp")->Action.connect(
      sigc::mem_fun(*this, &windowKorvaneUpdater::btnhelp_Action));

  AddControl("btnabout", New<fw::PushButton>());
  ControlByName<fw::PushButton>("btnabout")
      ->SetProperties({.Parent = "",
                       .Left = 242,
                       .Top = 385,
                       .Width = 160,
                       .Height = 33,
                       .Caption = "About Updater",
                       .TabIndex = 7,
                       .Enabled = true,
                       .Default = true,
                       .Cancel = false});
  ControlByName<fw::PushButton>("btnabout")
      ->Action.connect(sigc::mem_fun(*this, &windowKorvaneUpdater::btnabout_Action));

  AddControl("btnquit", New<fw::PushButton>());
  ControlByName<fw::PushButton>("btnquit")->SetProperties({.Parent = "",
                                                           .Left = 475,
                                                           .Top = 385,
                                                           .Width = 149,
                                                           .Height = 33,
                                                           .Caption = "Quit",
                                                           .TabIndex = 8,
                                                           .Enabled = true,
                                                           .Default = true,
                                                           .Cancel = false});
  ControlByName<fw::PushButton>("btnquit")->Action.connect(
      sigc::mem_fun(*this, &windowKorvaneUpdater::btnquit_Action));

  AddControl("Label1", New<fw::Label>());
  ControlByName<fw::Label>("Label1")->SetProperties({.Parent = "",
                                                     .Left = 109,
                                                     .Top = 3,
                                                     .Width = 79,
                                                     .Height = 20,
                                                     .Text = "GPS Time",
                                                     .TabIndex = 13,
                                                     .TextColor = 0x000000,
                                                     .TextAlignment = 0,
                                                     .Multiline = false,
                                                     .Transparent = true});

  AddControl("Label2", New<fw::Label>());
  ControlByName<fw::Label>("Label2")->SetProperties({.Parent = "",
                                                     .Left = 123,
                                                     .Top = 121,
                                                     .Width = 88,
                                                     .Height = 20,
                                                     .Text = "Networking",
                                                     .TabIndex = 15,
                                                     .TextColor = 0x000000,
                                                     .TextAlignment = 0,
                                                     .Multiline = false,
                                                     .Transparent = true});

  AddControl("Rectangle3", New<fw::Rectangle>());
  ControlByName<fw::Rectangle>("Rectangle3")
      ->SetProperties({.Parent = "",
                       .Left = 330,
                       .Top = 20,
                       .Width = 272,
                       .Height = 100,
                       .TabIndex = 16,
                       .FillColor = kPanelGrey,
                       .BorderColor = 0x000000});

  AddControl("btnenablemausberry", New<fw::PushButton>());
  ControlByName<fw::PushButton>("btnenablemausberry")
      ->SetProperties({.Parent = "Rectangle3",
                       .Left = 357,
                       .Top = 33,
                       .Width = 185,
                       .Height = 33,
                       .Caption = "Enable",
                       .TabIndex = 0,
                       .Enabled = true,
                       .Default = true,
                       .Cancel = false});
  ControlByName<fw::PushButton>("btnenablemausberry")
      ->Action.connect(sigc::mem_fun(*this, &windowKorvaneUpdater::btnenablemausberry_Action));

  AddControl("btndisablemausberry", New<fw::PushButton>());
  ControlByName<fw::PushButton>("btndisablemausberry")
      ->SetProperties({.Parent = "Rectangle3",
                       .Left = 357,
                       .Top = 78,
                       .Width = 185,
                       .Height = 33,
                       .Caption = "Disable",
                       .TabIndex = 1,
                       .Enabled = true,
                       .Default = true,
                       .Cancel = false});
  ControlByName<fw::PushButton>("btndisablemausberry")
      ->Action.connect(sigc::mem_fun(*this, &windowKorvaneUpdater::btndisablemausberry_Action));

  AddControl("btn_configdelay", New<fw::PushButton>());
  ControlByName<fw::PushButton>("btn_configdelay")
      ->SetProperties({.Parent = "Rectangle3",
                       .Left = 561,
                       .Top = 59,
                       .Width = 33,
                       .Height = 22,
                       .Caption = "C",
                       .TabIndex = 2,
                       .Enabled = true,
                       .Default = true,
                       .Cancel = false});
  ControlByName<fw::PushButton>("btn_configdelay")
      ->Action.connect(sigc::mem_fun(*this, &windowKorvaneUpdater::btn_configdelay_Action));

  AddControl("mausberryenabled", New<fw::Oval>());
  ControlByName<fw::Oval>("mausberryenabled")
      ->SetProperties({.Parent = "Rectangle3",
                       .Left = 336,
                       .Top = 63,
                       .Width = 21,
                       .Height = 17,
                       .TabIndex = 3,
                       .FillColor = kWhite,
                       .BorderColor = 0x000000});

  AddControl("Label3", New<fw::Label>());
  ControlByName<fw::Label>("Label3")->SetProperties({.Parent = "",
                                                     .Left = 422,
                                                     .Top = 3,
                                                     .Width = 79,
                                                     .Height = 20,
                                                     .Text = "Mausberry",
                                                     .TabIndex = 17,
                                                     .TextColor = 0x000000,
                                                     .TextAlignment = 0,
                                                     .Multiline = false,
                                                     .Transparent = true});
}

// The title of the "General" panel, the refresh timer, the line across the
// networking panel and the asynchronous command runner.
void windowKorvaneUpdater::CreateControls1() {
  AddControl("Label4", New<fw::Label>());
  ControlByName<fw::Label>("Label4")->SetProperties({.Parent = "",
                                                     .Left = 439,
                                                     .Top = 121,
                                                     .Width = 72,
                                                     .Height = 20,
                                                     .Text = "General",
                                                     .TabIndex = 19,
                                                     .TextColor = 0x000000,
                                                     .TextAlignment = 0,
                                                     .Multiline = false,
                                                     .Transparent = true});

  {
    std::unique_ptr<_wrapper_Timer1> timer = New<_wrapper_Timer1>();
    timer->Constructor();
    AddControl("Timer1", std::move(timer));
  }
  ControlByName<fw::Timer>("Timer1")->SetProperties(
      {.RunMode = fw::Timer::Multiple, .Period = 10000});
  ControlByName<fw::Timer>("Timer1")->Action.connect(
      sigc::mem_fun(*this, &windowKorvaneUpdater::Timer1_Action));

  AddControl("Line1", New<fw::Line>());
  ControlByName<fw::Line>("Line1")->SetProperties({.Parent = "",
                                                   .X1 = 35,
                                                   .Y1 = 230,
                                                   .X2 = 276,
                                                   .Y2 = 230,
                                                   .Thickness = 1,
                                                   .LineColor = 0x000000});

  {
    std::unique_ptr<_wrapper_AsyncShell> shell = New<_wrapper_AsyncShell>();
    shell->Constructor();
    AddControl("AsyncShell", std::move(shell));
  }
  ControlByName<fw::ShellControl>("AsyncShell")
      ->SetProperties({.ExecuteMode = fw::Shell::Asynchronous, .TimeOut = 0});
}

// ---------------------------------------------------------------------------
// Control accessors: each looks its control up by name, every time.

fw::Rectangle* windowKorvaneUpdater::Rectangle4() {
  return ControlByName<fw::Rectangle>("Rectangle4");
}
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
fw::Timer* windowKorvaneUpdater::Timer1() {
  return ControlByName<fw::Timer>("Timer1");
}
fw::Line* windowKorvaneUpdater::Line1() {
  return ControlByName<fw::Line>("Line1");
}
fw::Shell* windowKorvaneUpdater::AsyncShell() {
  return ControlByName<fw::ShellControl>("AsyncShell");
}

// ---------------------------------------------------------------------------
// Handlers of the window itself; the panel handlers live with their features.

// Opens the knowledge-base page when the internet can be reached.
void windowKorvaneUpdater::btnhelp_Action(fw::PushButton&) {
  // The gate tells the user when there is no connection.
  if (globalproperties::InternetGate()) {
    fw::ShowURL("https://" + std::string(settings::kWebHost) +
                "/encyclopedia/korvane-knowledge-base/");
  }
  globalproperties::check_status();
}

// Refreshes first, then shows the one About window.
void windowKorvaneUpdater::btnabout_Action(fw::PushButton&) {
  globalproperties::check_status();
  AboutWindow::Instance()->Show();
}

// Closes the main window and nothing else; the run ends once no window is
// left.
void windowKorvaneUpdater::btnquit_Action(fw::PushButton&) {
  Close();
}

void windowKorvaneUpdater::Timer1_Action(fw::Timer&) {
  globalproperties::check_status();
}

void windowKorvaneUpdater::Event_Open() {
  globalproperties::check_status();
}
