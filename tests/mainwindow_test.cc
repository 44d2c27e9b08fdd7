// The main window as the user sees it: every control where the design puts it,
// at its real GTK allocation, with the style sheet installed as start-up
// installs it; the window's frame; the single instance and its accessors.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/KorvaneUpdaterApp.h"
#include "tests/support/Expected.h"
#include "tests/support/KorvaneTest.h"
#include "tests/support/RealPointer.h"
#include "tests/support/SimPi.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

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
// switch script present). The colour is a shape's fill or a label's text.
struct Row {
  const char* name;
  const char* className;
  const char* parent;
  const char* caption;
  int left, top, width, height, tabIndex;
  bool enabled;
  fw::Color color;
  bool enabledAfter;
  fw::Color colorAfter;
  std::function<fw::Control*(W&)> accessor;
};

// clang-format off
const std::vector<Row> kRows = {
  {"Rectangle4", "Rectangle", "", "", 346, 138, 242, 235, 18, true, kGrey, true, kGrey, &W::Rectangle4},
  {"btnversioncheck", "PushButton", "Rectangle4", "Check for OS Updates", 374, 147, 185, 33, 0, false, 0, false, 0, &W::btnversioncheck},
  {"btncheckforupdates", "PushButton", "Rectangle4", "Check for Korvane Updates", 374, 192, 185, 33, 1, true, 0, true, 0, &W::btncheckforupdates},
  {"btnrollback", "PushButton", "Rectangle4", "Rollback Korvane Update", 374, 237, 185, 33, 2, false, 0, false, 0, &W::btnrollback},
  {"btnkorvanesettings", "PushButton", "Rectangle4", "Korvane Settings", 374, 282, 185, 33, 3, false, 0, false, 0, &W::btnkorvanesettings},
  {"btnkorvanebackup", "PushButton", "Rectangle4", "Backup Korvane", 374, 331, 185, 33, 4, true, 0, true, 0, &W::btnkorvanebackup},
  {"Rectangle2", "Rectangle", "", "", 35, 138, 242, 235, 14, true, kGrey, true, kGrey, &W::Rectangle2},
  {"btndisablenetwork", "PushButton", "Rectangle2", "Disable", 65, 192, 185, 33, 0, true, 0, true, 0, &W::btndisablenetwork},
  {"btnenablenetwork", "PushButton", "Rectangle2", "Enable", 65, 147, 185, 33, 1, true, 0, false, 0, &W::btnenablenetwork},
  {"btndisabledirect", "PushButton", "Rectangle2", "Disable Direct", 65, 282, 185, 33, 2, true, 0, false, 0, &W::btndisabledirect},
  {"btnenabledirect", "PushButton", "Rectangle2", "Enable Direct", 65, 237, 185, 33, 3, true, 0, false, 0, &W::btnenabledirect},
  {"btneditdirectconfig", "PushButton", "Rectangle2", "Edit Direct Config", 65, 327, 185, 33, 4, true, 0, true, 0, &W::btneditdirectconfig},
  {"networkingenabled", "Oval", "Rectangle2", "", 42, 179, 21, 17, 5, true, kWhite, true, kGreen, &W::networkingenabled},
  {"directenabled", "Oval", "Rectangle2", "", 42, 268, 21, 17, 6, true, kWhite, true, kRed, &W::directenabled},
  {"Rectangle1", "Rectangle", "", "", 20, 20, 272, 100, 12, true, kGrey, true, kGrey, &W::Rectangle1},
  {"btnenablegpstime", "PushButton", "Rectangle1", "Enable", 48, 31, 185, 33, 0, true, 0, true, 0, &W::btnenablegpstime},
  {"btndisablegpstime", "PushButton", "Rectangle1", "Disable", 48, 76, 185, 33, 1, true, 0, false, 0, &W::btndisablegpstime},
  {"gpsenabled", "Oval", "Rectangle1", "", 24, 63, 21, 17, 3, true, kWhite, true, kRed, &W::gpsenabled},
  {"btn_configgps", "PushButton", "Rectangle1", "C", 249, 58, 33, 22, 4, true, 0, true, 0, &W::btn_configgps},
  {"btnhelp", "PushButton", "", "Help", 20, 385, 160, 33, 6, true, 0, true, 0, &W::btnhelp},
  {"btnabout", "PushButton", "", "About Updater", 242, 385, 160, 33, 7, true, 0, true, 0, &W::btnabout},
  {"btnquit", "PushButton", "", "Quit", 475, 385, 149, 33, 8, true, 0, true, 0, &W::btnquit},
  {"Label1", "Label", "", "GPS Time", 109, 3, 79, 20, 13, true, kBlack, true, kBlack, &W::Label1},
  {"Label2", "Label", "", "Networking", 123, 121, 88, 20, 15, true, kBlack, true, kBlack, &W::Label2},
  {"Rectangle3", "Rectangle", "", "", 330, 20, 272, 100, 16, true, kGrey, true, kGrey, &W::Rectangle3},
  {"btnenablemausberry", "PushButton", "Rectangle3", "Enable", 357, 33, 185, 33, 0, true, 0, true, 0, &W::btnenablemausberry},
  {"btndisablemausberry", "PushButton", "Rectangle3", "Disable", 357, 78, 185, 33, 1, true, 0, true, 0, &W::btndisablemausberry},
  {"btn_configdelay", "PushButton", "Rectangle3", "C", 561, 59, 33, 22, 2, true, 0, true, 0, &W::btn_configdelay},
  {"mausberryenabled", "Oval", "Rectangle3", "", 336, 63, 21, 17, 3, true, kWhite, true, kGreen, &W::mausberryenabled},
  {"Label3", "Label", "", "Mausberry", 422, 3, 79, 20, 17, true, kBlack, true, kBlack, &W::Label3},
  {"Label4", "Label", "", "General", 439, 121, 72, 20, 19, true, kBlack, true, kBlack, &W::Label4},
};
// clang-format on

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

// The colour on screen at window coordinates; kNoPixel when the window is
// not on screen.
constexpr fw::Color kNoPixel = 0xFF000000;
fw::Color PixelAt(W& window, int x, int y) {
  Glib::RefPtr<Gdk::Window> native = window.Native().get_window();
  if (!native || !native->is_viewable()) return kNoPixel;
  Glib::RefPtr<Gdk::Pixbuf> pixel = Gdk::Pixbuf::create(native, x, y, 1, 1);
  if (!pixel) return kNoPixel;
  const guint8* p = pixel->get_pixels();
  return (fw::Color(p[0]) << 16) | (fw::Color(p[1]) << 8) | p[2];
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

  ASSERT_EQ(window.Controls().size(), 34u);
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
    int x = -1, y = -1;
    ASSERT_TRUE(widget.translate_coordinates(window.Native(), 0, 0, x, y));
    EXPECT_EQ(x, row.left);
    EXPECT_EQ(y, row.top);
    EXPECT_EQ(widget.get_allocated_width(), row.width);
    EXPECT_EQ(widget.get_allocated_height(), row.height);
    EXPECT_TRUE(widget.is_visible());

    EXPECT_EQ(widget.get_sensitive(), row.enabledAfter);
    EXPECT_EQ(ColorOf(*control), row.colorAfter);
    // Panels and lamps are drawn in their colours.
    if (row.className == std::string("Oval")) {
      EXPECT_EQ(PixelAt(window, row.left + row.width / 2, row.top + row.height / 2),
                row.colorAfter);
    } else if (row.className == std::string("Rectangle")) {
      EXPECT_EQ(PixelAt(window, row.left + 3, row.top + 3), row.colorAfter);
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

  // The creation order is the design's: the drawn controls, then Timer1,
  // Line1 and AsyncShell.
  std::vector<std::string> order;
  for (fw::Control* control : window.Controls()) order.push_back(control->Name());
  std::vector<std::string> expected;
  for (const Row& row : kRows) expected.push_back(row.name);
  expected.insert(expected.end(), {"Timer1", "Line1", "AsyncShell"});
  EXPECT_EQ(order, expected);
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
  sigc::connection look = Glib::signal_timeout().connect(
      [&before] {
        fw::Window* open = fw::GetImplicitWindow(W::kQualifiedClassName);
        if (!open || !open->Native().get_realized()) return true;
        auto& window = static_cast<W&>(*open);
        // Drawn once the grey of a panel is on the screen.
        if (PixelAt(window, 23, 23) != kGrey) return true;
        before.taken = true;
        for (const Row& row : kRows) {
          fw::Control* control = window.ControlByName(row.name);
          before.enabled.push_back(
              dynamic_cast<fw::RectControl&>(*control).Widget().get_sensitive());
          before.colors.push_back(ColorOf(*control));
          if (row.className == std::string("Oval")) {
            before.lampPixels.push_back(
                PixelAt(window, row.left + row.width / 2, row.top + row.height / 2));
          }
        }
        return false;
      },
      1);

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

  EXPECT_EQ(native.get_title(), "Korvane by Quelm Updater");
  EXPECT_EQ(native.get_allocated_width(), 644);
  EXPECT_EQ(native.get_allocated_height(), 438);
  EXPECT_FALSE(native.get_resizable());
  EXPECT_FALSE(native.get_deletable());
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
  std::vector<std::string> forward;
  for (int i = 0; i < 17; ++i) forward.push_back(press(0));
  EXPECT_EQ(forward, (std::vector<std::string>{
                         // the bottom row: TabIndex 6, 7, 8
                         "btnhelp", "btnabout", "btnquit",
                         // "GPS Time" (12): 0, 1, 4
                         "btnenablegpstime", "btndisablegpstime", "btn_configgps",
                         // "Networking" (14): 0, 1, 2, 3, 4
                         "btndisablenetwork", "btnenablenetwork", "btndisabledirect",
                         "btnenabledirect", "btneditdirectconfig",
                         // "Mausberry" (16): 0, 1, 2
                         "btnenablemausberry", "btndisablemausberry", "btn_configdelay",
                         // "General" (18): 1 and 4; 0, 2 and 3 are disabled
                         "btncheckforupdates", "btnkorvanebackup",
                         // round again
                         "btnhelp"}));
  std::vector<std::string> backward;
  for (int i = 0; i < 3; ++i) backward.push_back(press(GDK_KEY_Shift_L));
  EXPECT_EQ(backward, (std::vector<std::string>{"btnkorvanebackup", "btncheckforupdates",
                                                "btn_configdelay"}));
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
