// Windows and controls of the platform layer, on a real X server: how a window
// is built and found, where its controls are drawn, and how events reach the
// program's handlers.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/controls.h"
#include "framework/events.h"
#include "framework/exceptions.h"
#include "framework/shell.h"
#include "framework/window.h"
#include "tests/support/pump.h"
#include "tests/support/real_pointer.h"
#include "tests/support/scripted_user_interface.h"

namespace {

using testing_support::PumpPending;
using testing_support::PumpUntil;

// A function-local static, so the log outlives each test; SetUp clears it, and the window's and
// the application's handlers append in the order their events come.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// A timer that is a child of its window, as a window class's wrapper is.
class ChildTimer : public fw::Timer, public fw::PaneChild {
 public:
  // The window is held weakly, so the timer never keeps a closed window alive, and Window() gives
  // null once the window is destroyed.
  void SetWindow(fw::Window& window) override { owner_ = window.weak_from_this(); }
  fw::Window* Window() override { return owner_.lock().get(); }
  int Index() override { return index_; }
  void SetIndex(int index) override { index_ = index; }

 private:
  std::weak_ptr<fw::Window> owner_;
  int index_ = 0;
};

class TestWindow : public fw::Window {
 public:
  // The same name is registered in SetUp and used to ask for the open window of this class.
  static constexpr const char* kQualifiedClassName = "TestWindow.TestWindow";
  // What the next window built is given.
  static inline bool hasCloseButton = true;

  std::string QualifiedClassName() const override { return kQualifiedClassName; }
  // Asks the run-time registry with the class name that SetUp registered together with "Open".
  bool IsEventImplemented(const std::string& eventName) override {
    return fw::RuntimeIsEventHandled(this, kQualifiedClassName, eventName, true);
  }

  int clicks = 0;
  int ticks = 0;
  std::function<void()> onClick;
  std::function<void()> onTick;

 protected:
  // Runs before CreateControls, as the log shows; the fixed 320 by 200 size is what the first test
  // checks, along with the window not being resizable.
  void Layout() override {
    Log().push_back("Layout");
    fw::WindowProperties p;
    p.Title = "Framework test";
    p.Width = 320;
    p.Height = 200;
    // Read from the static at build time, so a change affects only windows built afterwards.
    p.HasCloseButton = hasCloseButton;
    p.HasBackgroundColor = true;
    p.BackgroundColor = 0xC0C0C0;
    SetProperties(p);
  }

  // Controls are added in the order that Controls() later gives back; the first field of each
  // position is empty or names Panel.
  void CreateControls() override {
    Log().push_back("CreateControls");
    AddControl("Panel", New<fw::Rectangle>());
    ControlByName<fw::Rectangle>("Panel")->SetProperties({"", 0, 0, 320, 200});
    AddControl("Button1", New<fw::PushButton>());
    ControlByName<fw::PushButton>("Button1")->SetProperties({"Panel", 10, 20, 100, 40, "Push"});
    // The count goes up before onClick runs, so a click counts even when onClick throws.
    ControlByName<fw::PushButton>("Button1")->Action.connect([this](fw::PushButton&) {
      ++clicks;
      if (onClick) onClick();
    });
    AddControl("Lamp", New<fw::Oval>());
    ControlByName<fw::Oval>("Lamp")->SetProperties({"Panel", 150, 40, 21, 17});
    AddControl("Caption", New<fw::Label>());
    ControlByName<fw::Label>("Caption")->SetProperties({"", 10, 100, 200, 20, "Status"});
    ControlByName<fw::Label>("Caption")->Open.connect(
        [this](fw::Label&) { Log().push_back("Caption.Open"); });
    // A long text wraps inside its box and never widens the window.
    AddControl("Notes", New<fw::Label>());
    ControlByName<fw::Label>("Notes")->SetProperties(
        {"", 10, 160, 300, 34,
         "A text much longer than its box: https://www.example.invalid/a/very/long/address/"
         "that/cannot/be/broken/at/a/blank and then some more words to wrap.",
         0, 0x000000, 0, true});
    AddControl("Rule", New<fw::Line>());
    // A line from x 5 to x 205 is drawn 201 pixels wide and 1 pixel high, since both end points
    // are included.
    ControlByName<fw::Line>("Rule")->SetProperties({"", 5, 150, 205, 150});
    AddControl("Timer1", New<ChildTimer>());
    // The period is 20 milliseconds, which is why the tick test calls 200 milliseconds ten
    // periods.
    ControlByName<fw::Timer>("Timer1")->SetProperties({fw::Timer::Multiple, 20});
    ControlByName<fw::Timer>("Timer1")->Action.connect([this](fw::Timer&) {
      ++ticks;
      if (onTick) onTick();
    });
  }

  // Records whether the native window is already mapped and whether the getter already finds this
  // window, which shows that Open comes after both.
  void Event_Open() override {
    Log().push_back(std::string("Open, mapped ") + (Native().get_mapped() ? "yes" : "no") +
                    ", found " +
                    (fw::GetImplicitWindow(kQualifiedClassName) == this ? "itself" : "other"));
  }
};

// Gives the open window of this class, building and showing a new one when none is open.
fw::WindowRef<TestWindow> Instance() {
  return fw::ImplicitInstance<TestWindow>();
}

fw::PushButton* Button(const fw::WindowRef<TestWindow>& w) {
  return w->ControlByName<fw::PushButton>("Button1");
}

class WindowTest : public ::testing::Test {
 protected:
  // The class must be registered before any Instance; the scripted interface then records message
  // boxes in shown instead of putting them on screen.
  void SetUp() override {
    fw::RegisterClass(TestWindow::kQualifiedClassName, {"Open"});
    TestWindow::hasCloseButton = true;
    ui_ = &testing_support::InstallScriptedUserInterface();
    Log().clear();
  }
  // Clears the last-window handler first, so closing a leftover window here calls no test's
  // handler; the pump then lets the closed window be released before the next test.
  void TearDown() override {
    fw::SetLastWindowClosedHandler(nullptr);
    if (fw::Window* open = fw::GetImplicitWindow(TestWindow::kQualifiedClassName)) open->Close();
    PumpPending(std::chrono::milliseconds(20));
    fw::SetUserInterface(nullptr);
  }
  testing_support::ScriptedUserInterface* ui_ = nullptr;
};

TEST_F(WindowTest, BuildsThenShowsThenRaisesOpenOnTheWindowTheGetterFinds) {
  auto w = Instance();
  // The label's Open comes before the window's own Open, and both come after Layout and
  // CreateControls.
  EXPECT_EQ(Log(), (std::vector<std::string>{"Layout", "CreateControls", "Caption.Open",
                                             "Open, mapped yes, found itself"}));
  EXPECT_EQ(w->Native().get_title(), "Framework test");
  EXPECT_EQ(w->Native().get_allocated_width(), 320);
  EXPECT_EQ(w->Native().get_allocated_height(), 200);
  EXPECT_FALSE(w->Native().get_resizable());
}

TEST_F(WindowTest, GetterGivesTheSameWindowWhileOpenAndANewOneAfterClose) {
  auto first = Instance();
  EXPECT_EQ(Instance(), first);
  EXPECT_EQ(fw::OpenWindowCount(), 1);
  bool lastClosed = false;
  // The handler runs during Close itself, since it is checked on the very next line with no pump.
  fw::SetLastWindowClosedHandler([&] { lastClosed = true; });
  first->Close();
  EXPECT_TRUE(lastClosed);
  EXPECT_EQ(fw::GetImplicitWindow(TestWindow::kQualifiedClassName), nullptr);
  EXPECT_EQ(fw::OpenWindowCount(), 0);
  // A new window, never taken for the closed one, whatever its address.
  auto second = Instance();
  // The handle tells the old window from the new one even if the new one got the same address.
  EXPECT_NE(second, first);
  EXPECT_FALSE(second->IsClosed());
  EXPECT_EQ(Instance(), second);
}

TEST_F(WindowTest, AHandlerThatClosesItsWindowKeepsItUntilItReturns) {
  auto w = Instance();
  const std::weak_ptr<fw::Window> weak = w->weak_from_this();
  bool aliveAfterCommand = false;
  // Close inside the handler must not destroy the window yet: Shell::Execute runs a nested loop,
  // and the window must still exist after it.
  w->onClick = [&] {
    w->Close();
    // A command's nested loop runs idle callbacks, releasing nothing yet.
    fw::Shell shell;
    shell.Execute("sleep 0.1");
    aliveAfterCommand = !weak.expired();
  };
  // Push gives true when the click's handler ran.
  EXPECT_TRUE(Button(w)->Push());
  EXPECT_TRUE(aliveAfterCommand);
  // The window is released only after the handler has returned and the loop has run.
  EXPECT_TRUE(PumpUntil([&] { return weak.expired(); }));
}

TEST_F(WindowTest, ControlsAreFoundByNameInCreationOrder) {
  auto w = Instance();
  std::vector<std::string> names;
  for (fw::Control* c : w->Controls()) names.push_back(c->Name() + ":" + c->ClassName());
  EXPECT_EQ(names, (std::vector<std::string>{"Panel:Rectangle", "Button1:PushButton", "Lamp:Oval",
                                             "Caption:Label", "Notes:Label", "Rule:Line",
                                             "Timer1:Timer"}));
  EXPECT_EQ(w->ControlByName("Lamp")->OwnerWindow(), w);
  EXPECT_EQ(w->ControlByName("Missing"), nullptr);
  // The typed lookup throws NilObjectException both for an unknown name and for a control of
  // another type, while the untyped one gives null.
  EXPECT_THROW(w->ControlByName<fw::PushButton>("Missing"), fw::NilObjectException);
  EXPECT_THROW(w->ControlByName<fw::PushButton>("Lamp"), fw::NilObjectException);
}

TEST_F(WindowTest, PaneChildKnowsItsWindowOnlyWhileTheWindowExists) {
  ChildTimer loose;
  EXPECT_EQ(loose.Window(), nullptr);
  auto w = Instance();
  EXPECT_EQ(dynamic_cast<ChildTimer*>(w->ControlByName("Timer1"))->Window(), w);
  loose.SetWindow(*w);
  EXPECT_EQ(loose.Window(), w);
  w->Close();
  // Pumped, because the window is released from the loop rather than inside Close.
  EXPECT_TRUE(PumpUntil([&] { return loose.Window() == nullptr; }));
}

TEST_F(WindowTest, ControlsAreDrawnAtTheirExactWindowCoordinates) {
  auto w = Instance();
  struct Case {
    const char* name;
    int x, y, width, height;
  };
  for (const Case& c :
       std::vector<Case>{{.name = "Panel", .x = 0, .y = 0, .width = 320, .height = 200},
                         {.name = "Button1", .x = 10, .y = 20, .width = 100, .height = 40},
                         {.name = "Lamp", .x = 150, .y = 40, .width = 21, .height = 17},
                         {.name = "Caption", .x = 10, .y = 100, .width = 200, .height = 20},
                         {.name = "Rule", .x = 5, .y = 150, .width = 201, .height = 1}}) {
    SCOPED_TRACE(c.name);
    // RectControl covers every drawn control here, the Line included; coordinates are taken from
    // the widget's origin relative to the native window.
    Gtk::Widget& widget = w->ControlByName<fw::RectControl>(c.name)->Widget();
    int x = -1, y = -1;
    ASSERT_TRUE(widget.translate_coordinates(w->Native(), 0, 0, x, y));
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(widget.get_allocated_width(), c.width);
    EXPECT_EQ(widget.get_allocated_height(), c.height);
  }
}

// What the window drew at (x, y).
fw::Color PixelAt(const fw::WindowRef<TestWindow>& w, int x, int y) {
  // Grabs a 1 by 1 picture from the window at that point; 0xFFFFFFFF, which no 24-bit colour
  // matches, stands for a failed grab, so any check on it fails.
  Glib::RefPtr<Gdk::Pixbuf> shot = Gdk::Pixbuf::create(w->Native().get_window(), x, y, 1, 1);
  if (!shot) return 0xFFFFFFFF;
  const guint8* p = shot->get_pixels();
  // The first three bytes are red, green and blue, packed as 0xRRGGBB.
  return (fw::Color(p[0]) << 16) | (fw::Color(p[1]) << 8) | p[2];
}

TEST_F(WindowTest, ShapesPaintTheirColoursWithABlackBorder) {
  auto w = Instance();
  fw::Oval* lamp = w->ControlByName<fw::Oval>("Lamp");
  lamp->SetFillColor(0x00FF80);
  PumpPending();
  // The lamp covers x 150 to 170 and y 40 to 56, so (160, 48) is inside its fill and (160, 40) is
  // on its top edge.
  EXPECT_EQ(PixelAt(w, 150 + 10, 40 + 8), 0x00FF80u);  // the lamp's middle
  EXPECT_EQ(PixelAt(w, 150 + 10, 40), 0x000000u);      // top of its rim
  EXPECT_EQ(PixelAt(w, 100, 150), 0x000000u);          // on the line
  EXPECT_EQ(PixelAt(w, 300, 180), 0xC0C0C0u);          // the rectangle's fill
}

TEST_F(WindowTest, EnabledStateAndColoursReachGtkBeforeTheNextEventAndOnlyWhenChanged) {
  auto w = Instance();
  fw::PushButton* button = Button(w);
  fw::Oval* lamp = w->ControlByName<fw::Oval>("Lamp");
  // The GTK widgets as they are now; looking through the controls would
  // bring them up to date.
  Gtk::Widget& buttonWidget = button->Widget();
  Gtk::Widget& lampWidget = lamp->Widget();
  PumpPending();
  int restyles = 0, lampDraws = 0, gtkClicks = 0;
  sigc::connection watchButton =
      buttonWidget.signal_state_flags_changed().connect([&](Gtk::StateFlags before) {
        if ((before ^ buttonWidget.get_state_flags()) & Gtk::STATE_FLAG_INSENSITIVE) ++restyles;
      });
  // Connected before the default handler; returning false lets the drawing go on.
  sigc::connection watchLamp = lampWidget.signal_draw().connect(
      [&](const Cairo::RefPtr<Cairo::Context>&) {
        ++lampDraws;
        return false;
      },
      false);
  sigc::connection watchClicks =
      static_cast<Gtk::Button&>(buttonWidget).signal_clicked().connect([&] { ++gtkClicks; });

  // A refresh's reset-then-set: answered at once, and nothing for GTK to do.
  const fw::Color lit = lamp->FillColor();
  // The control answers the new values at once, before GTK has seen them.
  button->SetEnabled(false);
  lamp->SetFillColor(0xFF0000);
  EXPECT_FALSE(button->Enabled());
  EXPECT_EQ(lamp->FillColor(), 0xFF0000u);
  button->SetEnabled(true);
  lamp->SetFillColor(lit);
  EXPECT_TRUE(button->Enabled());
  EXPECT_EQ(lamp->FillColor(), lit);
  // After the loop has run there were no restyles and no redraws, so a change undone before the
  // next loop turn never reaches GTK.
  PumpPending();
  EXPECT_EQ(restyles, 0);
  EXPECT_EQ(lampDraws, 0);

  // A real change: a click already on its way when the loop next runs finds
  // the button insensitive, and the lamp is drawn in its new colour.
  button->SetEnabled(false);
  lamp->SetFillColor(0xFF0000);
  // The pointer click is queued on the X server; sync makes sure it has arrived before the loop
  // runs, so the state set above must already be applied when the click is handled.
  testing_support::ClickWithPointer(buttonWidget);
  Gdk::Display::get_default()->sync();
  PumpPending();
  EXPECT_FALSE(buttonWidget.get_sensitive());
  EXPECT_EQ(gtkClicks, 0);
  EXPECT_EQ(w->clicks, 0);
  EXPECT_EQ(PixelAt(w, 150 + 10, 40 + 8), 0xFF0000u);
  watchButton.disconnect();
  watchLamp.disconnect();
  watchClicks.disconnect();
}

TEST_F(WindowTest, TimerTicksThatComeWhileAHandlerRunsAreSkipped) {
  auto w = Instance();
  // Waits for the first tick so that the timer is known to be running.
  ASSERT_TRUE(PumpUntil([&] { return w->ticks > 0; }));
  int ticksDuringHandler = -1;
  // RunHandler gives true when the body ran; pumping inside it stands for a handler that takes ten
  // periods.
  ASSERT_TRUE(fw::RunHandler(fw::EventSource::User, [&] {
    const int before = w->ticks;
    PumpPending(std::chrono::milliseconds(200));  // ten periods
    ticksDuringHandler = w->ticks - before;
  }));
  EXPECT_EQ(ticksDuringHandler, 0);
  const int after = w->ticks;
  // Ticks come again once the handler has ended, so skipping does not stop the timer.
  EXPECT_TRUE(PumpUntil([&] { return w->ticks > after; }));
}

TEST_F(WindowTest, ClosedWindowRaisesNoMoreTicks) {
  auto w = Instance();
  ASSERT_TRUE(PumpUntil([&] { return w->ticks > 0; }));
  int ticks = 0;
  w->onTick = [&] { ++ticks; };
  w->Close();
  // Five periods with the window closed and no tick.
  PumpPending(std::chrono::milliseconds(100));
  EXPECT_EQ(ticks, 0);
}

TEST_F(WindowTest, ClicksAreRefusedWhileAHandlerRunsOrTheButtonIsDisabled) {
  auto w = Instance();
  bool nested = true;
  // A Push from inside the running handler gives false and does not run the handler again, so
  // clicks stays at 1.
  w->onClick = [&] { nested = Button(w)->Push(); };
  EXPECT_TRUE(Button(w)->Push());
  EXPECT_FALSE(nested);
  EXPECT_EQ(w->clicks, 1);
  w->onClick = nullptr;
  Button(w)->SetEnabled(false);
  EXPECT_FALSE(Button(w)->Push());
  // Even GTK's own click on the disabled button reaches no handler.
  static_cast<Gtk::Button&>(Button(w)->Widget()).clicked();
  EXPECT_EQ(w->clicks, 1);
}

TEST_F(WindowTest, AnUncaughtExceptionEndsTheHandlerWithOneErrorBox) {
  auto w = Instance();
  struct Case {
    const char* name;
    std::function<void()> raise;
    std::string shown;
  };
  // Each box reads "An exception of class", the class, "was not handled:" and the message; an
  // exception of a standard type is reported as std::exception.
  const std::vector<Case> cases = {
      {.name = "IOException",
       .raise = [] { throw fw::IOException("disk gone"); },
       .shown = "MessageBox: An exception of class IOException was not handled: disk gone"},
      {.name = "NilObjectException",
       .raise = [] { throw fw::NilObjectException("no window"); },
       .shown = "MessageBox: An exception of class NilObjectException was not handled: no window"},
      {.name = "a standard exception",
       .raise = [] { throw std::runtime_error("plain"); },
       .shown = "MessageBox: An exception of class std::exception was not handled: plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_->shown.clear();
    bool after = false;
    w->onClick = [&] {
      c.raise();
      after = true;
    };
    EXPECT_TRUE(Button(w)->Push());
    EXPECT_FALSE(after);
    // Exactly one box per exception, and no handler is left marked as running.
    EXPECT_EQ(ui_->shown, std::vector<std::string>{c.shown});
    EXPECT_FALSE(fw::HandlerRunning());
  }
  // The program goes on: the next click runs its handler.
  w->onClick = nullptr;
  const int clicks = w->clicks;
  EXPECT_TRUE(Button(w)->Push());
  EXPECT_EQ(w->clicks, clicks + 1);
}

TEST_F(WindowTest, CloseBoxClosesOnlyAWindowThatHasOne) {
  for (const bool hasCloseButton : {false, true}) {
    SCOPED_TRACE(hasCloseButton);
    // Set before Instance, because Layout reads it when the window is built.
    TestWindow::hasCloseButton = hasCloseButton;
    auto w = Instance();
    // The close box is shown exactly when the window has one.
    EXPECT_EQ(w->Native().get_deletable(), hasCloseButton);
    w->Native().close();  // as the desktop's close box does
    PumpPending(std::chrono::milliseconds(20));
    // A closed window is released as soon as no handler runs.
    EXPECT_EQ(w.Gone(), hasCloseButton);
    fw::Window* found = fw::GetImplicitWindow(TestWindow::kQualifiedClassName);
    if (hasCloseButton) {
      EXPECT_EQ(found, nullptr);
    } else {
      EXPECT_EQ(found, w);
      // The window without a close box is closed here, so the next round builds a new window.
      w->Close();
    }
  }
}

// The getter's handle tells a closed window that still exists from one that
// is gone, and refuses to reach a window that is gone.
TEST_F(WindowTest, AHandleKnowsWhenItsWindowIsGone) {
  const fw::WindowRef<TestWindow> w = Instance();
  // A handle to the derived class converts to a handle to Window and compares equal to it.
  const fw::WindowRef<fw::Window> same = w;
  EXPECT_EQ(same, w);
  ASSERT_TRUE(fw::RunHandler(fw::EventSource::User, [&] {
    w->Close();
    PumpPending(std::chrono::milliseconds(20));
    // Closed, never found again, but there until the handler is over.
    EXPECT_FALSE(w.Gone());
    EXPECT_TRUE(w->IsClosed());
    EXPECT_EQ(fw::GetImplicitWindow(TestWindow::kQualifiedClassName), nullptr);
  }));
  EXPECT_TRUE(PumpUntil([&] { return w.Gone(); }));
  EXPECT_TRUE(same.Gone());
  // A handle to a window that is gone is false, equals nullptr and locks to null, while -> and *
  // throw NilObjectException.
  EXPECT_FALSE(w);
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(w.Lock(), nullptr);
  EXPECT_THROW(w->IsClosed(), fw::NilObjectException);
  EXPECT_THROW((void)*w, fw::NilObjectException);
  // A new window is never taken for the old one, whatever its address.
  const fw::WindowRef<TestWindow> next = Instance();
  EXPECT_NE(next, w);
  EXPECT_FALSE(next == static_cast<const fw::Window*>(nullptr));
}

TEST_F(WindowTest, ComboBoxRowsAndTypedText) {
  auto w = Instance();
  w->AddControl("List", w->New<fw::ComboBox>());
  fw::ComboBox* list = w->ControlByName<fw::ComboBox>("List");
  // The rows are "30" and "60", and index 1 selects "60".
  list->SetProperties({"", 10, 160, 100, 36, 0, {"30", "60"}, 1});
  EXPECT_EQ(list->Text(), "60");
  list->AddRow("90");
  EXPECT_EQ(list->RowCount(), 3);
  EXPECT_EQ(list->RowAt(2), "90");
  // Text not among the rows is accepted and comes back as the value.
  list->SetText("/dev/ttyUSB7");
  EXPECT_EQ(list->Value(), "/dev/ttyUSB7");
  // Removing all rows also clears the text and sets the list index to -1.
  list->RemoveAllRows();
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_EQ(list->Text(), "");
  EXPECT_EQ(list->ListIndex(), -1);
  // Added after the window was drawn: its size comes with the next layout.
  ASSERT_TRUE(PumpUntil([&] { return list->Widget().get_allocated_width() > 1; }));
  EXPECT_EQ(list->Widget().get_allocated_width(), 100);
  EXPECT_EQ(list->Widget().get_allocated_height(), 36);
}

// Return typed in a combo box presses the window's default button.
TEST_F(WindowTest, ReturnInAComboBoxPressesTheDefaultButton) {
  auto w = Instance();
  w->AddControl("Choice", w->New<fw::ComboBox>());
  fw::ComboBox* list = w->ControlByName<fw::ComboBox>("Choice");
  list->SetProperties({"", 10, 160, 100, 22, 0, {"1", "2"}, 0});
  w->AddControl("Select", w->New<fw::PushButton>());
  fw::PushButton* select = w->ControlByName<fw::PushButton>("Select");
  select->SetProperties({"", 120, 160, 80, 22, "SELECT", 1, true, true});
  int pressed = 0;
  select->Action.connect([&](fw::PushButton&) { ++pressed; });

  // The user has typed into the box, so the focus is there.
  Gtk::Entry* entry = static_cast<Gtk::ComboBoxText&>(list->Widget()).get_entry();
  entry->grab_focus();
  // Activating the entry is what Return does in it; the default button of the window answers.
  entry->activate();

  // GTK shows the button pressed for a moment before it reports the click.
  EXPECT_TRUE(PumpUntil([&] { return pressed == 1; }, std::chrono::seconds(2)));
  // Only the default button is pressed, not Button1.
  EXPECT_EQ(w->clicks, 0);
}

class TestApp : public fw::Application {
 public:
  std::string ClassName() const override { return "TestApp"; }
  // Only Open counts as implemented for the application.
  bool IsEventImplemented(const std::string& eventName) override { return eventName == "Open"; }

 protected:
  void Event_Open() override { Log().push_back("App.Open"); }
};

TEST_F(WindowTest, RunRaisesOpenThenMakesTheDefaultWindowAndEndsWhenTheLastWindowCloses) {
  TestApp app;
  EXPECT_EQ(fw::Application::Current(), &app);
  // Run raises the application's Open, then calls the function that builds the default window, and
  // returns once the last window has closed.
  const int status = app.Run([] {
    auto w = Instance();
    Log().push_back("made");
    // The window's own button closes it, as a Quit button does.
    w->onClick = [w] { w->Close(); };
    // Pushes the button 50 milliseconds after the loop starts; the lambdas hold copies of the
    // handle, which still tell when the window is gone.
    Glib::signal_timeout().connect_once([w] { Button(w)->Push(); }, 50);
  });
  // Status 0 after the last window has closed, and no window left open.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"App.Open", "Layout", "CreateControls", "Caption.Open",
                                             "Open, mapped yes, found itself", "made"}));
  EXPECT_EQ(fw::OpenWindowCount(), 0);
}

}  // namespace
