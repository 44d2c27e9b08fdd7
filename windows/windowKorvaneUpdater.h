// The main window "Korvane by Quelm Updater": four panels with the status
// lamps and the maintenance buttons, the bottom row, the refresh timer and the
// asynchronous command runner.
#pragma once

#include <string>

#include "framework/control_table.h"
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

  // Handlers, in the class's order, each with the file it is written in: the
  // panel handlers live with their features under tasks/.
  void btncheckforupdates_Action(fw::PushButton& button);   // tasks/updates.cc
  void btnkorvanebackup_Action(fw::PushButton& button);     // tasks/backup.cc
  void btndisablenetwork_Action(fw::PushButton& button);    // tasks/networking.cc
  void btnenablenetwork_Action(fw::PushButton& button);     // tasks/networking.cc
  void btndisabledirect_Action(fw::PushButton& button);     // tasks/direct.cc
  void btnenabledirect_Action(fw::PushButton& button);      // tasks/direct.cc
  void btneditdirectconfig_Action(fw::PushButton& button);  // tasks/editor.cc
  void btnenablegpstime_Action(fw::PushButton& button);     // tasks/gps_time.cc
  void btndisablegpstime_Action(fw::PushButton& button);    // tasks/gps_time.cc
  void btn_configgps_Action(fw::PushButton& button);        // tasks/gps_device.cc
  void btnhelp_Action(fw::PushButton& button);              // windows/windowKorvaneUpdater.cc
  void btnabout_Action(fw::PushButton& button);             // windows/windowKorvaneUpdater.cc
  void btnquit_Action(fw::PushButton& button);              // windows/windowKorvaneUpdater.cc
  void btnenablemausberry_Action(fw::PushButton& button);   // tasks/mausberry.cc
  void btndisablemausberry_Action(fw::PushButton& button);  // tasks/mausberry.cc
  void btn_configdelay_Action(fw::PushButton& button);      // tasks/shutdown_delay.cc
  void Timer1_Action(fw::Timer& timer);                     // windows/windowKorvaneUpdater.cc
  void Event_Open() override;                               // windows/windowKorvaneUpdater.cc

  // The design of the controls in creation order, in the two parts that
  // CreateControls0 and CreateControls1 make; the second starts at "Label4".
  static fw::DesignParts Design();

 protected:
  void Layout() override;

 private:
  friend DesignedWindowClass;
  void CreateControls0();
  void CreateControls1();
};
