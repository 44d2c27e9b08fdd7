// The real start-up: the style sheet is in place before the main window is
// first laid out, the main window comes up as the default window, and the run
// ends when Quit closes it.
#include <gtkmm.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "framework/library.h"
#include "framework/window.h"
#include "tests/support/korvane_test.h"
#include "tests/support/on_screen.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

using testing_support::KorvaneTest;
using testing_support::SimPi;
using W = windowKorvaneUpdater;

class StartUpTest : public KorvaneTest {
 protected:
  void TearDown() override {
    fw::SetLookupFilterForTesting(nullptr);
    KorvaneTest::TearDown();
  }
};

TEST_F(StartUpTest, ShowsTheMainWindowWithExactButtonsAndEndsWhenQuitClosesIt) {
  std::vector<std::string> lookedUp;
  fw::SetLookupFilterForTesting([&](const std::string& function) {
    lookedUp.push_back(function);
    return true;
  });

  struct Seen {
    bool onScreen = false;
    std::vector<std::string> wrongSizes;
    int paddedButtons = 0;
    bool quitPressed = false;
    std::size_t commandsBeforeQuit = 0;
  } seen;

  // As the user sees the window first: every button exactly its designed
  // size, with no padding. Then Quit, as soon as the first refresh lets a
  // click through.
  sigc::connection user = testing_support::LookAtMainWindow(20, [&seen](W& window) {
    if (!seen.onScreen) {
      seen.onScreen = true;
      for (fw::Control* control : window.Controls()) {
        auto* button = dynamic_cast<fw::PushButton*>(control);
        if (!button) continue;
        Gtk::Widget& widget = button->Widget();
        if (widget.get_allocated_width() != button->Width() ||
            widget.get_allocated_height() != button->Height()) {
          seen.wrongSizes.push_back(button->Name() + " " +
                                    std::to_string(widget.get_allocated_width()) + "x" +
                                    std::to_string(widget.get_allocated_height()));
        }
        Gtk::Border padding = widget.get_style_context()->get_padding(widget.get_state_flags());
        if (padding.get_top() || padding.get_bottom() || padding.get_left() ||
            padding.get_right()) {
          ++seen.paddedButtons;
        }
      }
    }
    seen.commandsBeforeQuit = SimPi::Commands().size();
    seen.quitPressed = window.btnquit()->Push();
    return seen.quitPressed;
  });
  // Should Quit never get through, the run is ended here so the test fails
  // instead of hanging.
  sigc::connection watchdog = Glib::signal_timeout().connect(
      [] {
        testing_support::CloseAllWindows();
        return false;
      },
      30000);

  const int status = RunKorvaneUpdater();
  user.disconnect();
  watchdog.disconnect();

  EXPECT_EQ(status, 0);
  ASSERT_TRUE(seen.onScreen);
  EXPECT_TRUE(seen.quitPressed);
  EXPECT_EQ(seen.wrongSizes, std::vector<std::string>());
  EXPECT_EQ(seen.paddedButtons, 0);
  // Open came once: one install, through the five functions in their order.
  EXPECT_EQ(lookedUp,
            std::vector<std::string>({"gdk_display_get_default_screen", "gdk_display_get_default",
                                      "gtk_css_provider_new", "gtk_css_provider_load_from_data",
                                      "gtk_style_context_add_provider_for_screen"}));
  // Quit closed the window and did nothing else: no refresh ran after it.
  EXPECT_EQ(fw::GetImplicitWindow(W::kQualifiedClassName), nullptr);
  EXPECT_EQ(fw::OpenWindowCount(), 0);
  EXPECT_EQ(SimPi::Commands().size(), seen.commandsBeforeQuit);
}

}  // namespace
