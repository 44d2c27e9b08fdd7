// Windows built from a table of their controls, and window and application
// classes whose handled events come from the class itself.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "framework/control_table.h"
#include "framework/controls.h"
#include "framework/event_classes.h"
#include "framework/exceptions.h"
#include "framework/window.h"
#include "tests/support/pump.h"

namespace {

// What the windows' handlers saw, in order.
std::vector<std::string> events;

// A timer class with a constructor of its own, as a window's wrapper has.
class CountedTimer : public fw::Timer {
 public:
  // Static, so it counts Constructor calls over every CountedTimer made; SetUp and the failure
  // test set it back to 0 so each check sees only its own window's timers.
  static inline int constructed = 0;
  // Called once per CountedTimer the table makes: the first test expects 1 for its one timer row,
  // the failure test 0 because making stops before the timer row.
  void Constructor() { ++constructed; }
};

// Built from `rows`; handles its own Open.
class TableWindow : public fw::WindowClass<TableWindow> {
 public:
  static constexpr const char* kQualifiedClassName = "TableWindow.TableWindow";
  // Read by CreateControls when Instance builds the window, so each test assigns it before calling
  // W::Instance(). Being static, a table left by one test stays until the next assigns its own.
  static inline std::vector<fw::ControlDesign> rows;

  // Handlers named in the table rows; each records "<control name>.<event>" in the shared list so
  // the test can check which control's event reached it and in what order.
  void Push_Action(fw::PushButton& button) { events.push_back(button.Name() + ".Action"); }
  void Caption_Open(fw::Label& label) { events.push_back(label.Name() + ".Open"); }
  void Tick_Action(fw::Timer&) { ++ticks; }
  // Overriding this is what puts "Open" in HandledEvents. The first test expects it to run after
  // the Caption label's Open.
  void Event_Open() override { events.push_back("Open"); }
  // Raised by Tick_Action; the first test pumps the loop until it is above 0 to show the timer
  // row's handler is bound.
  int ticks = 0;

 protected:
  void Layout() override { SetProperties({.Title = "Table", .Width = 300, .Height = 200}); }
  // Builds one control per row, in table order; a failing row throws NilObjectException and the
  // window is not kept.
  void CreateControls() override { fw::MakeControls(*this, rows); }
};

// Overrides no event.
class PlainWindow : public fw::WindowClass<PlainWindow> {
 public:
  static constexpr const char* kQualifiedClassName = "PlainWindow.PlainWindow";

 protected:
  void Layout() override { SetProperties({.Title = "Plain"}); }
  // Overrides only Layout and CreateControls, so HandledEvents lists just those two and
  // IsEventImplemented("Open") is false.
  void CreateControls() override {}
};

// Overrides Open, but its name was registered before without it.
class RegisteredWindow : public fw::WindowClass<RegisteredWindow> {
 public:
  static constexpr const char* kQualifiedClassName = "RegisteredWindow.RegisteredWindow";
  // Never runs: the test registers this class name first without "Open", and that earlier
  // registration is the one asked.
  void Event_Open() override { events.push_back("Open"); }

 protected:
  void Layout() override { SetProperties({.Title = "Registered", .Width = 200, .Height = 100}); }
  void CreateControls() override { fw::MakeControls(*this, {}); }
};

class OpeningApp : public fw::ApplicationClass<OpeningApp> {
 public:
  static constexpr const char* kClassName = "OpeningApp";
  // The override alone makes HandledEvents give {"Open"}, while PlainApp, with none, gives an
  // empty list.
  void Event_Open() override {}
};

class PlainApp : public fw::ApplicationClass<PlainApp> {
 public:
  static constexpr const char* kClassName = "PlainApp";
};

using W = TableWindow;

class ControlTableTest : public ::testing::Test {
 protected:
  // events and the counter live at file scope and outlive each test, so both start empty here.
  void SetUp() override {
    events.clear();
    CountedTimer::constructed = 0;
  }
  void TearDown() override {
    // Closes whichever of the three windows a test left open, so the next Instance builds afresh
    // from that test's rows; the pump then lets the close be handled before the next test starts.
    for (const char* name : {W::kQualifiedClassName, PlainWindow::kQualifiedClassName,
                             RegisteredWindow::kQualifiedClassName}) {
      if (fw::Window* open = fw::GetImplicitWindow(name)) open->Close();
    }
    testing_support::PumpPending();
  }
};

TEST_F(ControlTableTest, MakesEachRowsControlInOrderWithItsClassDesignAndHandler) {
  // clang-format off
  W::rows = {
      {.Name = "Panel", .Class = fw::Class<fw::Rectangle>, .Left = 5, .Top = 5, .Width = 200, .Height = 100, .TabIndex = 2, .FillColor = 0xC0C0C0},
      {.Name = "Push", .Class = fw::Class<fw::PushButton>, .Parent = "Panel", .Caption = "Push me", .Left = 10, .Top = 20, .Width = 90, .Height = 30, .TabIndex = 1, .Default = true, .Handler = &W::Push_Action},
      {.Name = "Off", .Class = fw::Class<fw::PushButton>, .Caption = "Off", .Left = 110, .Top = 20, .Width = 60, .Height = 30, .Enabled = false},
      {.Name = "Lamp", .Class = fw::Class<fw::Oval>, .Parent = "Panel", .Left = 10, .Top = 60, .Width = 21, .Height = 17, .FillColor = 0x00FF80},
      {.Name = "Caption", .Class = fw::Class<fw::Label>, .Caption = "Status", .Left = 10, .Top = 120, .Width = 100, .Height = 20, .TextColor = 0x102030, .TextAlignment = 2, .Handler = &W::Caption_Open},
      {.Name = "Rule", .Class = fw::Class<fw::Line>, .X1 = 5, .Y1 = 150, .X2 = 205, .Y2 = 150},
      {.Name = "Choice", .Class = fw::Class<fw::ComboBox>, .Left = 10, .Top = 160, .Width = 200, .Height = 22, .InitialRows = {"Pick one", "1"}, .ListIndex = 0},
      {.Name = "Tick", .Class = fw::Class<CountedTimer>, .RunMode = fw::Timer::Multiple, .Period = 20, .Handler = &W::Tick_Action},
      {.Name = "Runner", .Class = fw::Class<fw::ShellControl>, .ExecuteMode = fw::Shell::Asynchronous},
  };
  // clang-format on
  auto window = W::Instance();

  std::vector<std::string> names, classes;
  // Controls() gives the controls in making order; the expected lists match the row order of the
  // table, including the CountedTimer row reported under the class name "Timer".
  for (fw::Control* control : window->Controls()) {
    names.push_back(control->Name());
    classes.push_back(control->ClassName());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Panel", "Push", "Off", "Lamp", "Caption", "Rule",
                                             "Choice", "Tick", "Runner"}));
  EXPECT_EQ(classes, (std::vector<std::string>{"Rectangle", "PushButton", "PushButton", "Oval",
                                               "Label", "Line", "ComboBox", "Timer", "Shell"}));
  // Exactly one row uses CountedTimer, so its Constructor ran once.
  EXPECT_EQ(CountedTimer::constructed, 1);

  auto* push = window->ControlByName<fw::PushButton>("Push");
  EXPECT_EQ(push->Caption(), "Push me");
  // Parent holds the name given in the row ("Panel"), not a control object.
  EXPECT_EQ(push->Parent(), "Panel");
  EXPECT_EQ(std::vector<int>({push->Left(), push->Top(), push->Width(), push->Height()}),
            std::vector<int>({10, 20, 90, 30}));
  EXPECT_EQ(push->TabIndex(), 1);
  EXPECT_TRUE(push->Default());
  EXPECT_TRUE(push->Enabled());
  // Rows that leave Enabled out get an enabled control; only "Off" sets it to false.
  EXPECT_FALSE(window->ControlByName<fw::PushButton>("Off")->Enabled());
  EXPECT_EQ(window->ControlByName<fw::Rectangle>("Panel")->FillColor(), 0xC0C0C0u);
  EXPECT_EQ(window->ControlByName<fw::Oval>("Lamp")->FillColor(), 0x00FF80u);
  auto* caption = window->ControlByName<fw::Label>("Caption");
  EXPECT_EQ(caption->Text(), "Status");
  EXPECT_EQ(caption->TextColor(), 0x102030u);
  auto* rule = window->ControlByName<fw::Line>("Rule");
  EXPECT_EQ(std::vector<int>({rule->X1(), rule->Y1(), rule->X2(), rule->Y2()}),
            std::vector<int>({5, 150, 205, 150}));
  auto* choice = window->ControlByName<fw::ComboBox>("Choice");
  // Two InitialRows give RowCount 2, and ListIndex 0 selects "Pick one" as the shown text.
  EXPECT_EQ(choice->RowCount(), 2);
  EXPECT_EQ(choice->Text(), "Pick one");
  EXPECT_EQ(window->ControlByName<fw::Timer>("Tick")->Period(), 20);
  EXPECT_EQ(window->ControlByName<fw::ShellControl>("Runner")->ExecuteMode,
            fw::Shell::Asynchronous);

  // Each handler is bound to its control's event: the label's Open came
  // before the window's, a click reaches the button's handler, the timer ticks.
  EXPECT_EQ(events, (std::vector<std::string>{"Caption.Open", "Open"}));
  // Push returns true and runs the Action handler at once, so the handler's entry is the last in
  // events.
  EXPECT_TRUE(push->Push());
  EXPECT_EQ(events.back(), "Push.Action");
  EXPECT_TRUE(testing_support::PumpUntil([&] { return window->ticks > 0; }));
}

TEST_F(ControlTableTest, MakingStopsAtTheFirstRowThatFailsAndTheWindowCloses) {
  struct Case {
    const char* name;
    // A row that cannot be made; it sits between a good Label row and a CountedTimer row.
    fw::ControlDesign failing;
  };
  // The first case binds Caption_Open, a Label handler, to a PushButton row; the second gives a
  // row with no Class.
  const Case cases[] = {
      {.name = "a handler for another class's event",
       .failing = {.Name = "Push",
                   .Class = fw::Class<fw::PushButton>,
                   .Handler = &W::Caption_Open}},
      {.name = "no class", .failing = {.Name = "Nothing"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountedTimer::constructed = 0;
    W::rows = {{.Name = "Before", .Class = fw::Class<fw::Label>, .Caption = "Made"},
               c.failing,
               {.Name = "After", .Class = fw::Class<CountedTimer>}};
    // Both cases end in the same exception type.
    EXPECT_THROW(W::Instance(), fw::NilObjectException);
    // The window is not kept after the failure, so nothing is registered under its name.
    EXPECT_EQ(fw::GetImplicitWindow(W::kQualifiedClassName), nullptr);
    // 0 shows the CountedTimer row after the failing one was never made.
    EXPECT_EQ(CountedTimer::constructed, 0);
  }
}

// A table made in two parts splits before the second part's first control.
TEST_F(ControlTableTest, SplitsBeforeTheNamedRow) {
  const fw::ControlDesign rows[] = {{.Name = "A"}, {.Name = "B"}, {.Name = "C"}};
  // Joins the Name of each row in a part, e.g. {"A","B"} gives "AB", so a part is checked as one
  // string.
  auto names = [](std::span<const fw::ControlDesign> part) {
    std::string joined;
    for (const fw::ControlDesign& row : part) joined += row.Name;
    return joined;
  };
  struct Case {
    const char* firstOfSecond;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {.firstOfSecond = "A", .first = "", .second = "ABC"},
      {.firstOfSecond = "B", .first = "A", .second = "BC"},
      {.firstOfSecond = "C", .first = "AB", .second = "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstOfSecond);
    // First holds the rows before the named one and Second starts at it; naming "A" leaves First
    // empty.
    const fw::DesignParts parts = fw::SplitBefore(rows, c.firstOfSecond);
    EXPECT_EQ(names(parts.First), c.first);
    EXPECT_EQ(names(parts.Second), c.second);
  }
  // A name that is not in the table (a renamed control) is no split at all.
  EXPECT_THROW(fw::SplitBefore(rows, "D"), fw::NilObjectException);
  // The name is matched exactly, so "b" does not find "B" and throws like a name that is absent.
  EXPECT_THROW(fw::SplitBefore(rows, "b"), fw::NilObjectException);
}

TEST_F(ControlTableTest, AClassHandlesOpenExactlyWhenItOverridesIt) {
  // A window class always lists Layout and CreateControls, and lists Open only when it overrides
  // Event_Open.
  EXPECT_EQ(W::HandledEvents(), (std::vector<std::string>{"Layout", "CreateControls", "Open"}));
  EXPECT_EQ(PlainWindow::HandledEvents(), (std::vector<std::string>{"Layout", "CreateControls"}));
  EXPECT_EQ(OpeningApp::HandledEvents(), std::vector<std::string>{"Open"});
  EXPECT_EQ(PlainApp::HandledEvents(), std::vector<std::string>{});

  W::rows = {};
  auto table = W::Instance();
  auto plain = PlainWindow::Instance();
  EXPECT_TRUE(table->IsEventImplemented("Open"));
  EXPECT_TRUE(table->IsEventImplemented("CreateControls"));
  EXPECT_FALSE(table->IsEventImplemented("Close"));
  EXPECT_FALSE(plain->IsEventImplemented("Open"));
  EXPECT_TRUE(plain->IsEventImplemented("Layout"));
  // Of the two windows only TableWindow overrides Open, so a single "Open" entry is recorded.
  EXPECT_EQ(events, std::vector<std::string>{"Open"});

  // Both application classes are registered before their instances are asked which events they
  // implement.
  OpeningApp::RegisterClass();
  PlainApp::RegisterClass();
  OpeningApp opening;
  PlainApp plainApp;
  EXPECT_TRUE(opening.IsEventImplemented("Open"));
  EXPECT_FALSE(plainApp.IsEventImplemented("Open"));
}

TEST_F(ControlTableTest, WhetherOpenRunsIsAskedOfTheRegister) {
  // The first registration of a name holds.
  fw::RegisterClass(RegisteredWindow::kQualifiedClassName, {"Layout", "CreateControls"});
  auto window = RegisteredWindow::Instance();
  EXPECT_FALSE(window->IsEventImplemented("Open"));
  // Empty: Event_Open was not called, because the register, not the override, decides whether Open
  // runs.
  EXPECT_EQ(events, std::vector<std::string>{});
}

}  // namespace
