// The main window "Korvane by Quelm Updater": four panels with the status
// lamps and the maintenance buttons, the bottom row, the refresh timer and the
// asynchronous command runner.
#pragma once

#include <string>

#include "framework/controls.h"
#include "framework/event_classes.h"
#include "framework/pane_child_link.h"
#include "framework/window.h"

class windowKorvaneUpdater : public fw::DesignedWindowClass<windowKorvaneUpdater> {
 public:
  static constexpr const char* kQualifiedClassName = "windowKorvaneUpdater.windowKorvaneUpdater";

  // The main window's timer, a child of the window.
  class _wrapper_Timer1 : public fw::PaneChildLink<fw::Timer> {
   public:
    static constexpr const char* kQualifiedClassName = "windowKorvaneUpdater._wrapper_Timer1";
    static void RegisterClass();
    void Constructor() {}
  };

  // The main window's asynchronous command runner, a child of the window.
  class _wrapper_AsyncShell : public fw::PaneChildLink<fw::ShellControl> {
   public:
    static constexpr const char* kQualifiedClassName = "windowKorvaneUpdater._wrapper_AsyncShell";
    static void RegisterClass();
    void Constructor() {}
  };

  // Control accessors, in creation order; each looks its control up by name.
  fw::Rectangle* Rectangle4();
  fw::PushButton* btnversioncheck();
  fw::PushButton* btncheckforupdates();
  fw::PushButton* btnrollback();
  fw::PushButton* btnkorvanesettings();
  fw::PushButton* btnkorvanebackup();
  fw::Rectangle* Rectangle2();
  fw::PushButton* btndisablenetwork();
  fw::PushButton* btnenablenetwork();
  fw::PushButton* btndisabledirect();
  fw::PushButton* btnenabledirect();
  fw::PushButton* btneditdirectconfig();
  fw::Oval* networkingenabled();
  fw::Oval* directenabled();
  fw::Rectangle* Rectangle1();
  fw::PushButton* btnenablegpstime();
  fw::PushButton* btndisablegpstime();
  fw::Oval* gpsenabled();
  fw::PushButton* btn_configgps();
  fw::PushButton* btnhelp();
  fw::PushButton* btnabout();
  fw::PushButton* btnquit();
  fw::Label* Label1();
  fw::Label* Label2();
  fw::Rectangle* Rectangle3();
  fw::PushButton* btnenablemausberry();
  fw::PushButton* btndisablemausberry();
  fw::PushButton* btn_configdelay();
  fw::Oval* mausberryenabled();
  fw::Label* Label3();
  fw::Label* Label4();
  fw::Timer* Timer1();
  fw::Line* Line1();
  fw::Shell* AsyncShell();

  // Handlers, in the class's order. The panel handlers live with their
  // features under tasks/.
  void btncheckforupdates_Action(fw::PushButton& button);
  void btnkorvanebackup_Action(fw::PushButton& button);
  void btndisablenetwork_Action(fw::PushButton& button);
  void btnenablenetwork_Action(fw::PushButton& button);
  void btndisabledirect_Action(fw::PushButton& button);
  void btnenabledirect_Action(fw::PushButton& button);
  void btneditdirectconfig_Action(fw::PushButton& button);
  void btnenablegpstime_Action(fw::PushButton& button);
  void btndisablegpstime_Action(fw::PushButton& button);
  void btn_configgps_Action(fw::PushButton& button);
  void btnhelp_Action(fw::PushButton& button);
  void btnabout_Action(fw::PushButton& button);
  void btnquit_Action(fw::PushButton& button);
  void btnenablemausberry_Action(fw::PushButton& button);
  void btndisablemausberry_Action(fw::PushButton& button);
  void btn_configdelay_Action(fw::PushButton& button);
  void Timer1_Action(fw::Timer& timer);
  void Event_Open() override;

 protected:
  void Layout() override;

 private:
  friend DesignedWindowClass;
  void CreateControls0();
  void CreateControls1();
};
