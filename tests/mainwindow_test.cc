// The main window as the user sees it: every control where the design puts it,
// at its real GTK allocation, with the style sheet installed as start-up
// installs it; the window's frame; the single instance and its accessors.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/KorvaneUpdaterApp.h"
#include "framework/control_table.h"
#include "tests/support/expected.h"
#include "tests/support/korvane_test.h"
#include "tests/support/on_screen.h"
#include "tests/support/real_pointer.h"
#include "tests/support/sim_pi.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

using testing_support::Bounds;
using testing_support::BoundsIn;
using testing_support::Frame;
using testing_support::FrameOf;
using testing_support::kGreen;
using testing_support::KorvaneTest;
using testing_support::kRed;
using testing_support::PumpPending;
using testing_support::PumpUntil;
using W = windowKorvaneUpdater;

constexpr fw::Color kWhite = 0xFFFFFF, kGrey = 0xC0C0C0, kBlack = 0x000000;

// One drawn control of the design. `enabled` and `color` are the design-time
// state; `enabledAfter` and `colorAfter` what the first refresh leaves in the
// default scenario (internet up, hotspot and gpsd installed and stopped, the
// switch script present) where it changes them. The colour is a shape's fill
// or a label's text.
struct Row {
  const char* name;
  const char* className;
  const char* parent = "";
  const char* caption = "";
  int left, top, width, height, tabIndex;
  bool enabled = true;
  fw::Color color = 0;
  std::optional<bool> enabledAfter = {};
  std::optional<fw::Color> colorAfter = {};
  std::function<fw::Control*(W&)> accessor;

  bool EnabledAfter() const { return enabledAfter.value_or(enabled); }
  fw::Color ColorAfter() const { return colorAfter.value_or(color); }
};

// clang-format off
const std::vector<Row> kRows = {
  {.name = "Rectangle4", .className = "Rectangle",
   .left = 346, .top = 138, .width = 242, .height = 235, .tabIndex = 18, .color = kGrey, .accessor = &W::Rectangle4},
  {.name = "btnversioncheck", .className = "PushButton", .parent = "Rectangle4", .caption = "Check for OS Updates",
   .left = 374, .top = 147, .width = 185, .height = 33, .tabIndex = 0, .enabled = false, .accessor = &W::btnversioncheck},
  {.name = "btncheckforupdates", .className = "PushButton", .parent = "Rectangle4", .caption = "Check for Korvane Updates",
   .left = 374, .top = 192, .width = 185, .height = 33, .tabIndex = 1, .accessor = &W::btncheckforupdates},
  {.name = "btnrollback", .className = "PushButton", .parent = "Rectangle4", .caption = "Rollback Korvane Update",
   .left = 374, .top = 237, .width = 185, .height = 33, .tabIndex = 2, .enabled = false, .accessor = &W::btnrollback},
  {.name = "btnkorvanesettings", .className = "PushButton", .parent = "Rectangle4", .caption = "Korvane Settings",
   .left = 374, .top = 282, .width = 185, .height = 33, .tabIndex = 3, .enabled = false, .accessor = &W::btnkorvanesettings},
  {.name = "btnkorvanebackup", .className = "PushButton", .parent = "Rectangle4", .caption = "Backup Korvane",
   .left = 374, .top = 331, .width = 185, .height = 33, .tabIndex = 4, .accessor = &W::btnkorvanebackup},
  {.name = "Rectangle2", .className = "Rectangle",
   .left = 35, .top = 138, .width = 242, .height = 235, .tabIndex = 14, .color = kGrey, .accessor = &W::Rectangle2},
  {.name = "btndisablenetwork", .className = "PushButton", .parent = "Rectangle2", .caption = "Disable",
   .left = 65, .top = 192, .width = 185, .height = 33, .tabIndex = 0, .accessor = &W::btndisablenetwork},
  {.name = "btnenablenetwork", .className = "PushButton", .parent = "Rectangle2", .caption = "Enable",
   .left = 65, .top = 147, .width = 185, .height = 33, .tabIndex = 1, .enabledAfter = false, .accessor = &W::btnenablenetwork},
  {.name = "btndisabledirect", .className = "PushButton", .parent = "Rectangle2", .caption = "Disable Direct",
   .left = 65, .top = 282, .width = 185, .height = 33, .tabIndex = 2, .enabledAfter = false, .accessor = &W::btndisabledirect},
  {.name = "btnenabledirect", .className = "PushButton", .parent = "Rectangle2", .caption = "Enable Direct",
   .left = 65, .top = 237, .width = 185, .height = 33, .tabIndex = 3, .enabledAfter = false, .accessor = &W::btnenabledirect},
  {.name = "btneditdirectconfig", .className = "PushButton", .parent = "Rectangle2", .caption = "Edit Direct Config",
   .left = 65, .top = 327, .width = 185, .height = 33, .tabIndex = 4, .accessor = &W::btneditdirectconfig},
  {.name = "networkingenabled", .className = "Oval", .parent = "Rectangle2",
   .left = 42, .top = 179, .width = 21, .height = 17, .tabIndex = 5, .color = kWhite, .colorAfter = kGreen, .accessor = &W::networkingenabled},
  {.name = "directenabled", .className = "Oval", .parent = "Rectangle2",
   .left = 42, .top = 268, .width = 21, .height = 17, .tabIndex = 6, .color = kWhite, .colorAfter = kRed, .accessor = &W::directenabled},
  {.name = "Rectangle1", .className = "Rectangle",
   .left = 20, .top = 20, .width = 272, .height = 100, .tabIndex = 12, .color = kGrey, .accessor = &W::Rectangle1},
  {.name = "btnenablegpstime", .className = "PushButton", .parent = "Rectangle1", .caption = "Enable",
   .left = 48, .top = 31, .width = 185, .height = 33, .tabIndex = 0, .accessor = &W::btnenablegpstime},
  {.name = "btndisablegpstime", .className = "PushButton", .parent = "Rectangle1", .caption = "Disable",
   .left = 48, .top = 76, .width = 185, .height = 33, .tabIndex = 1, .enabledAfter = false, .accessor = &W::btndisablegpstime},
  {.name = "gpsenabled", .className = "Oval", .parent = "Rectangle1",
   .left = 24, .top = 63, .width = 21, .height = 17, .tabIndex = 3, .color = kWhite, .colorAfter = kRed, .accessor = &W::gpsenabled},
  {.name = "btn_configgps", .className = "PushButton", .parent = "Rectangle1", .caption = "C",
   .left = 249, .top = 58, .width = 33, .height = 22, .tabIndex = 4, .accessor = &W::btn_configgps},
  {.name = "btnhelp", .className = "PushButton", .caption = "Help",
   .left = 20, .top = 385, .width = 160, .height = 33, .tabIndex = 6, .accessor = &W::btnhelp},
  {.name = "btnabout", .className = "PushButton", .caption = "About Updater",
   .left = 242, .top = 385, .width = 160, .height = 33, .tabIndex = 7, .accessor = &W::btnabout},
  {.name = "btnquit", .className = "PushButton", .caption = "Quit",
   .left = 475, .top = 385, .width = 149, .height = 33, .tabIndex = 8, .accessor = &W::btnquit},
  {.name = "Label1", .className = "Label", .caption = "GPS Time",
   .left = 109, .top = 3, .width = 79, .height = 20, .tabIndex = 13, .color = kBlack, .accessor = &W::Label1},
  {.name = "Label2", .className = "Label", .caption = "Networking",
   .left = 123, .top = 121, .width = 88, .height = 20, .tabIndex = 15, .color = kBlack, .accessor = &W::Label2},
  {.name = "Rectangle3", .className = "Rectangle",
   .left = 330, .top = 20, .width = 272, .height = 100, .tabIndex = 16, .color = kGrey, .accessor = &W::Rectangle3},
  {.name = "btnenablemausberry", .className = "PushButton", .parent = "Rectangle3", .caption = "Enable",
   .left = 357, .top = 33, .width = 185, .height = 33, .tabIndex = 0, .accessor = &W::btnenablemausberry},
  {.name = "btndisablemausberry", .className = "PushButton", .parent = "Rectangle3", .caption = "Disable",
   .left = 357, .top = 78, .width = 185, .height = 33, .tabIndex = 1, .accessor = &W::btndisablemausberry},
  {.name = "btn_configdelay", .className = "PushButton", .parent = "Rectangle3", .caption = "C",
   .left = 561, .top = 59, .width = 33, .height = 22, .tabIndex = 2, .accessor = &W::btn_configdelay},
  {.name = "mausberryenabled", .className = "Oval", .parent = "Rectangle3",
   .left = 336, .top = 63, .width = 21, .height = 17, .tabIndex = 3, .color = kWhite, .colorAfter = kGreen, .accessor = &W::mausberryenabled},
  {.name = "Label3", .className = "Label", .caption = "Mausberry",
   .left = 422, .top = 3, .width = 79, .height = 20, .tabIndex = 17, .color = kBlack, .accessor = &W::Label3},
  {.name = "Label4", .className = "Label", .caption = "General",
   .left = 439, .top = 121, .width = 72, .height = 20, .tabIndex = 19, .color = kBlack, .accessor = &W::Label4},
};
// clang-format on

// The controls in creation order: the drawn ones of the table, then the
// timer, the line and the command runner.
std::vector<std::string> CreationOrder() {
  std::vector<std::string> names;
  for (const Row& row : kRows) names.push_back(row.name);
  names.insert(names.end(), {"Timer1", "Line1", "AsyncShell"});
  return names;
}

std::vector<std::string> NamesOf(std::span<const fw::ControlDesign> rows) {
  std::vector<std::string> names;
  for (const fw::ControlDesign& row : rows) names.push_back(row.Name);
  return names;
}

std::string CaptionOf(fw::Control& control) {
  if (auto* button = dynamic_cast<fw::PushButton*>(&control)) return button->Caption();
  if (auto* label = dynamic_cast<fw::Label*>(&control)) return label->Text();
  return "";
}

// A shape's fill or a label's text colour; 0 for a push button.
fw::Color ColorOf(fw::Control& control) {
  if (auto* shape = dynamic_cast<fw::Shape*>(&control)) return shape->FillColor();
  if (auto* label = dynamic_cast<fw::Label*>(&control)) return label->TextColor();
  return 0;
}

// The colour on screen at window coordinates.
fw::Color PixelAt(W& window, int x, int y) {
  return testing_support::PixelAt(window.Native(), x, y);
}

bool Drawn(W& window) {
  return window.Native().get_mapped() && window.btnquit()->Widget().get_allocated_height() > 1;
}

class MainWindowTest : public KorvaneTest {
 protected:
  // The style sheet, installed once for the whole process exactly as the
  // application's Open installs it at start-up: before any window exists.
  static void SetUpTestSuite() {
    KorvaneUpdaterApp app;
    app.Event_Open();
  }

  // The main window as start-up makes it, on screen and laid out.
  W& OpenMainWindow() {
    auto window = W::Instance();
    EXPECT_TRUE(PumpUntil([&] { return Drawn(*window); }));
    PumpPending();
    return *window;
  }
};

TEST_F(MainWindowTest, EveryControlIsWhereTheDesignPutsItAndTheFirstRefreshPaintsTheLamps) {
  W& window = OpenMainWindow();

  // The creation order is the design's.
  std::vector<std::string> order;
  for (fw::Control* control : window.Controls()) order.push_back(control->Name());
  ASSERT_EQ(order, CreationOrder());
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    fw::Control* control = window.ControlByName(row.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(row.accessor(window), control);
    EXPECT_EQ(control->Name(), row.name);
    EXPECT_EQ(control->ClassName(), row.className);
    auto* drawn = dynamic_cast<fw::RectControl*>(control);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->Parent(), row.parent);
    EXPECT_EQ(drawn->TabIndex(), row.tabIndex);
    EXPECT_EQ(CaptionOf(*control), row.caption);

    // Where GTK really put it, in the window's content area.
    Gtk::Widget& widget = drawn->Widget();
    EXPECT_EQ(BoundsIn(widget, window.Native()),
              (Bounds{.left = row.left, .top = row.top, .width = row.width, .height = row.height}));
    EXPECT_TRUE(widget.is_visible());

    EXPECT_EQ(widget.get_sensitive(), row.EnabledAfter());
    EXPECT_EQ(ColorOf(*control), row.ColorAfter());
    // Panels and lamps are drawn in their colours.
    if (row.className == std::string("Oval")) {
      EXPECT_EQ(PixelAt(window, row.left + row.width / 2, row.top + row.height / 2),
                row.ColorAfter());
    } else if (row.className == std::string("Rectangle")) {
      EXPECT_EQ(PixelAt(window, row.left + 3, row.top + 3), row.ColorAfter());
    }
  }

  auto* timer = dynamic_cast<W::_wrapper_Timer1*>(window.Timer1());
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->RunMode(), fw::Timer::Multiple);
  EXPECT_EQ(timer->Period(), 10000);
  EXPECT_EQ(timer->Window(), &window);

  fw::Line* line = window.Line1();
  EXPECT_EQ(line->ClassName(), "Line");
  EXPECT_EQ(line->Parent(), "");
  EXPECT_EQ(std::vector<int>({line->X1(), line->Y1(), line->X2(), line->Y2()}),
            std::vector<int>({35, 230, 276, 230}));
  EXPECT_EQ(PixelAt(window, 150, 230), kBlack);

  auto* shell = dynamic_cast<W::_wrapper_AsyncShell*>(window.AsyncShell());
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shell->ClassName(), "Shell");
  EXPECT_EQ(shell->ExecuteMode, fw::Shell::Asynchronous);
  EXPECT_EQ(shell->TimeOut, 0);
  EXPECT_EQ(shell->Window(), &window);
}

// CreateControls0 makes the controls up to the "Mausberry" title;
// CreateControls1 the "General" title, the timer, the line and the runner.
TEST_F(MainWindowTest, CreateControls1MakesTheGeneralTitleTheTimerTheLineAndTheRunner) {
  const fw::DesignParts parts = W::Design();
  const std::vector<std::string> second = {"Label4", "Timer1", "Line1", "AsyncShell"};
  EXPECT_EQ(NamesOf(parts.Second), second);
  std::vector<std::string> both = NamesOf(parts.First);
  both.insert(both.end(), second.begin(), second.end());
  EXPECT_EQ(both, CreationOrder());
}

TEST_F(MainWindowTest, IsOnScreenWithWhiteLampsAndDesignedButtonsBeforeTheFirstRefreshPaints) {
  // Looks at the window at the first chance the main loop gets after the
  // window has first been drawn: what the user sees before the first refresh
  // has painted anything.
  struct Snapshot {
    bool taken = false;
    std::vector<bool> enabled;
    std::vector<fw::Color> colors;
    std::vector<fw::Color> lampPixels;
  } before;
  sigc::connection look = testing_support::LookAtMainWindow(1, [&before](W& window) {
    // Drawn once the grey of a panel is on the screen.
    if (PixelAt(window, 23, 23) != kGrey) return false;
    before.taken = true;
    for (const Row& row : kRows) {
      fw::Control* control = window.ControlByName(row.name);
      before.enabled.push_back(dynamic_cast<fw::RectControl&>(*control).Widget().get_sensitive());
      before.colors.push_back(ColorOf(*control));
      if (row.className == std::string("Oval")) {
        before.lampPixels.push_back(
            PixelAt(window, row.left + row.width / 2, row.top + row.height / 2));
      }
    }
    return true;
  });

  W& window = *W::Instance();
  look.disconnect();

  ASSERT_TRUE(before.taken) << "the window was not drawn before its first refresh ended";
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    SCOPED_TRACE(kRows[i].name);
    EXPECT_EQ(before.enabled[i], kRows[i].enabled);
    EXPECT_EQ(before.colors[i], kRows[i].color);
  }
  EXPECT_EQ(before.lampPixels, std::vector<fw::Color>(4, kWhite));
  // And then the refresh painted them.
  EXPECT_EQ(window.networkingenabled()->FillColor(), kGreen);
}

TEST_F(MainWindowTest, FrameIsAFixedSizeTitledWindowWithoutCloseBox) {
  W& window = OpenMainWindow();
  Gtk::Window& native = window.Native();

  EXPECT_EQ(FrameOf(native), (Frame{.title = "Korvane by Quelm Updater",
                                    .width = 644,
                                    .height = 438,
                                    .resizable = false,
                                    .deletable = false}));
  EXPECT_EQ(window.Properties().HasMinimizeButton, true);
  EXPECT_EQ(window.Properties().HasMaximizeButton, false);
  EXPECT_EQ(window.Properties().HasFullScreenButton, false);
  // No menu of the program's own.
  int menus = 0;
  std::function<void(Gtk::Widget&)> count = [&](Gtk::Widget& widget) {
    if (dynamic_cast<Gtk::MenuBar*>(&widget)) ++menus;
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
      for (Gtk::Widget* child : container->get_children()) count(*child);
    }
  };
  count(native);
  EXPECT_EQ(menus, 0);
}

TEST_F(MainWindowTest, GetterGivesTheOpenWindowUntilItClosesThenANewOneAsDesigned) {
  auto first = W::Instance();
  EXPECT_EQ(W::Instance(), first);
  EXPECT_EQ(fw::GetImplicitWindow(W::kQualifiedClassName), first);
  std::weak_ptr<fw::Window> firstRef = first->weak_from_this();
  first->btnquit()->SetCaption("Changed");

  first->Close();
  PumpPending();
  EXPECT_EQ(fw::GetImplicitWindow(W::kQualifiedClassName), nullptr);
  EXPECT_TRUE(firstRef.expired());

  auto second = W::Instance();
  EXPECT_FALSE(second->IsClosed());
  EXPECT_EQ(second->btnquit()->Caption(), "Quit");
  EXPECT_EQ(W::Instance(), second);
}

TEST_F(MainWindowTest, WrapperKnowsItsWindowOnlyWhileTheWindowExists) {
  W::_wrapper_Timer1 timer;
  W::_wrapper_AsyncShell shell;
  EXPECT_EQ(timer.Window(), nullptr);
  EXPECT_EQ(shell.Window(), nullptr);

  auto window = W::Instance();
  timer.SetWindow(*window);
  shell.SetWindow(*window);
  EXPECT_EQ(timer.Window(), window);
  EXPECT_EQ(shell.Window(), window);

  window->Close();
  // Closed, though not yet freed: it is no longer theirs.
  EXPECT_EQ(timer.Window(), nullptr);
  PumpPending();
  EXPECT_EQ(timer.Window(), nullptr);
  EXPECT_EQ(shell.Window(), nullptr);
}

TEST_F(MainWindowTest, AnswersForTheEventsItHandles) {
  auto window = W::Instance();
  EXPECT_TRUE(window->IsEventImplemented("Open"));
  EXPECT_FALSE(window->IsEventImplemented("Close"));
  EXPECT_FALSE(window->IsEventImplemented("Activate"));
}

// The name of the control that has the keyboard focus; "" when none has.
std::string Focused(W& window) {
  Gtk::Widget* focus = window.Native().get_focus();
  if (!focus) return "";
  for (fw::Control* control : window.Controls()) {
    auto* drawn = dynamic_cast<fw::RectControl*>(control);
    if (drawn && &drawn->Widget() == focus) return control->Name();
  }
  return "(no control)";
}

// Makes the window the one that the keyboard types into, as a click on its
// frame would.
bool TakeKeyboard(W& window) {
  window.Native().present();
  return PumpUntil([&] { return window.Native().has_toplevel_focus(); });
}

// Tab moves through the window's own controls by TabIndex, where each panel
// comes with its members in their own TabIndex order; disabled buttons are
// passed over; after the last the focus starts again from the first.
// Shift+Tab goes back the same way.
TEST_F(MainWindowTest, TabFollowsTheTabIndexOfTheControlsOfEachParent) {
  W& window = OpenMainWindow();
  window.Timer1()->SetProperties({fw::Timer::Off, 10000});
  // The buttons that the refresh disabled take part too.
  for (fw::PushButton* button : {window.btnenablenetwork(), window.btndisablegpstime(),
                                 window.btndisabledirect(), window.btnenabledirect()}) {
    button->SetEnabled(true);
  }
  ASSERT_TRUE(TakeKeyboard(window));
  ASSERT_EQ(Focused(window), "");

  auto press = [&](unsigned int held) {
    const std::string before = Focused(window);
    testing_support::PressKey(GDK_KEY_Tab, held);
    PumpUntil([&] { return Focused(window) != before; }, std::chrono::seconds(2));
    return Focused(window);
  };
  const std::vector<std::string> expectedForward = {
      // the bottom row: TabIndex 6, 7, 8
      "btnhelp", "btnabout", "btnquit",
      // "GPS Time" (12): 0, 1, 4
      "btnenablegpstime", "btndisablegpstime", "btn_configgps",
      // "Networking" (14): 0, 1, 2, 3, 4
      "btndisablenetwork", "btnenablenetwork", "btndisabledirect", "btnenabledirect",
      "btneditdirectconfig",
      // "Mausberry" (16): 0, 1, 2
      "btnenablemausberry", "btndisablemausberry", "btn_configdelay",
      // "General" (18): 1 and 4; 0, 2 and 3 are disabled
      "btncheckforupdates", "btnkorvanebackup",
      // round again
      "btnhelp"};
  const std::vector<std::string> expectedBackward = {"btnkorvanebackup", "btncheckforupdates",
                                                     "btn_configdelay"};
  // One press for each focus the lists expect.
  std::vector<std::string> forward;
  while (forward.size() < expectedForward.size()) forward.push_back(press(0));
  EXPECT_EQ(forward, expectedForward);
  std::vector<std::string> backward;
  while (backward.size() < expectedBackward.size()) backward.push_back(press(GDK_KEY_Shift_L));
  EXPECT_EQ(backward, expectedBackward);
}

// Right after start-up no button has the focus and Return presses none, so a
// stray key changes nothing: no command runs and no box or window opens.
TEST_F(MainWindowTest, ReturnOrSpaceRightAfterStartUpChangesNothing) {
  for (const unsigned int key : {GDK_KEY_Return, GDK_KEY_KP_Enter, GDK_KEY_space}) {
    SCOPED_TRACE(key);
    W& window = FreshMain();
    ASSERT_TRUE(PumpUntil([&] { return Drawn(window); }));
    ASSERT_TRUE(TakeKeyboard(window));
    EXPECT_EQ(Focused(window), "");
    testing_support::SimPi::ClearCommands();
    Ui().shown.clear();

    testing_support::PressKey(key);
    // A pressed button reports its click after a short show of being pressed.
    EXPECT_FALSE(PumpUntil(
        [&] {
          return !testing_support::SimPi::Commands().empty() || !Shown().empty() ||
                 fw::OpenWindowCount() != 1;
        },
        std::chrono::milliseconds(800)));
    EXPECT_EQ(testing_support::SimPi::Commands(), std::vector<std::string>{});
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    EXPECT_EQ(fw::OpenWindowCount(), 1);
    EXPECT_FALSE(window.IsClosed());
    // The keys did reach the window: Tab moves the focus to the first button.
    testing_support::PressKey(GDK_KEY_Tab);
    EXPECT_TRUE(PumpUntil([&] { return Focused(window) == "btnhelp"; }, std::chrono::seconds(2)));
  }
}

}  // namespace
