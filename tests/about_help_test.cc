// The bottom row's Help and About Updater, and the About window they open.
#include <gtkmm.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/KorvaneUpdaterApp.h"
#include "core/settings.h"
#include "framework/window.h"
#include "tests/support/expected.h"
#include "tests/support/korvane_test.h"
#include "tests/support/on_screen.h"
#include "windows/AboutWindow.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

using testing_support::CommandsMatching;
using testing_support::kConfused;
using testing_support::kGreen;
using testing_support::kOffline;
using testing_support::KorvaneTest;
using testing_support::PumpPending;
using testing_support::PumpUntil;
using testing_support::SimPi;
using W = windowKorvaneUpdater;

// How a label shows its text: the lines of its layout, whether any is cut
// short with an ellipsis, and the room left between the text and the
// label's box on the left, the right and below (negative: the text runs out).
struct TextOnScreen {
  int lines;
  bool cut;
  int left, right, bottom;
};
TextOnScreen TextOf(Gtk::Label& label) {
  int x = 0, y = 0, width = 0, height = 0;
  label.get_layout_offsets(x, y);
  label.get_layout()->get_pixel_size(width, height);
  const Gtk::Allocation box = label.get_allocation();
  return {.lines = label.get_layout()->get_line_count(),
          .cut = label.get_layout()->is_ellipsized(),
          .left = x - box.get_x(),
          .right = box.get_x() + box.get_width() - (x + width),
          .bottom = box.get_y() + box.get_height() - (y + height)};
}

class HelpAboutTest : public KorvaneTest {
 protected:
  // The style sheet, as start-up installs it before any window exists.
  static void SetUpTestSuite() {
    KorvaneUpdaterApp app;
    app.Event_Open();
  }
  AboutWindow* OpenAbout() {
    return static_cast<AboutWindow*>(fw::GetImplicitWindow(AboutWindow::kQualifiedClassName));
  }
};

TEST_F(HelpAboutTest, HelpOpensThePageOnlyWhenOnlineAndRefreshesAfter) {
  struct Case {
    bool internet;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {.internet = true,
       .shown = "URL: https://" + std::string(settings::kWebHost) +
                "/encyclopedia/korvane-knowledge-base/"},
      {.internet = false, .shown = kOffline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.internet ? "online" : "offline");
    SimPi::Internet(c.internet);
    W& window = OpenMain();
    // A state only the refresh after Help can show.
    SimPi::Service("gpsd", "running");

    std::vector<std::string> commandsWhenShown;
    Ui().whileOpen = [&](const std::string&) { commandsWhenShown = SimPi::Commands(); };
    ASSERT_TRUE(window.btnhelp()->Push());

    EXPECT_EQ(Shown(), std::vector<std::string>({c.shown}));
    // Its own probe, then the refresh's: two pings, and the refresh's probes
    // all came after the page or the message.
    EXPECT_EQ(CommandsMatching(SimPi::Commands(), {"ping"}).size(), 2u);
    EXPECT_EQ(CommandsMatching(commandsWhenShown, {"ping"}).size(), 1u);
    EXPECT_EQ(CommandsMatching(commandsWhenShown, {"systemctl"}).size(), 0u);
    EXPECT_EQ(window.gpsenabled()->FillColor(), kGreen);

    Ui().whileOpen = nullptr;
    SimPi::Reset("default");
    testing_support::CloseAllWindows();
  }
}

TEST_F(HelpAboutTest, AboutRefreshesFirstAndShowsOneAboutWindowUntilOkClosesIt) {
  // Online with the hotspot up: every refresh shows its message, which must
  // come while no About window is open yet.
  SimPi::Service("hostapd", "running");
  SimPi::Service("dnsmasq", "running");
  W& window = OpenMain();

  std::vector<bool> aboutOpenAtMessage;
  Ui().whileOpen = [&](const std::string&) {
    aboutOpenAtMessage.push_back(OpenAbout() != nullptr);
  };

  ASSERT_TRUE(window.btnabout()->Push());
  AboutWindow* about = OpenAbout();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return about->Native().get_mapped(); }));
  // Minimised meanwhile, it comes back on the next press.
  testing_support::Minimise(about->Native());
  ASSERT_TRUE(PumpUntil([&] { return !testing_support::OnScreen(about->Native()); }));

  ASSERT_TRUE(window.btnabout()->Push());
  EXPECT_EQ(OpenAbout(), about);
  EXPECT_TRUE(PumpUntil([&] { return testing_support::OnScreen(about->Native()); }));
  EXPECT_EQ(fw::OpenWindowCount(), 2);
  EXPECT_EQ(Shown(), std::vector<std::string>({kConfused, kConfused}));
  EXPECT_EQ(aboutOpenAtMessage, std::vector<bool>({false, true}));

  ASSERT_TRUE(about->OKButton()->Push());
  PumpPending();
  EXPECT_EQ(OpenAbout(), nullptr);
  EXPECT_EQ(fw::OpenWindowCount(), 1);

  ASSERT_TRUE(window.btnabout()->Push());
  AboutWindow* again = OpenAbout();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->IsClosed());
  EXPECT_EQ(again->VersionLabel()->Text(), "Version 1.0.2");
  EXPECT_EQ(again->InfoLabel()->Text(), settings::kAboutText);
  Ui().whileOpen = nullptr;
}

TEST_F(HelpAboutTest, AboutWindowIsAsDesigned) {
  ASSERT_TRUE(OpenMain().btnabout()->Push());
  ASSERT_NE(OpenAbout(), nullptr);
  AboutWindow& about = *OpenAbout();
  ASSERT_TRUE(PumpUntil([&] { return about.Native().get_mapped(); }));
  PumpPending();

  Gtk::Window& native = about.Native();
  EXPECT_EQ(testing_support::FrameOf(native),
            (testing_support::Frame{.title = "About Korvane by Quelm Updater",
                                    .width = 388,
                                    .height = 236,
                                    .resizable = false,
                                    .deletable = true}));
  EXPECT_EQ(testing_support::PixelAt(native, 5, 200), 0xC0C0C0u);

  struct Row {
    const char* name;
    std::string text;
    testing_support::Bounds bounds;
  };
  const std::vector<Row> rows = {
      {.name = "OKButton",
       .text = "OK",
       .bounds = {.left = 149, .top = 174, .width = 91, .height = 33}},
      {.name = "InfoLabel",
       .text = settings::kAboutText,
       .bounds = {.left = 20, .top = 39, .width = 348, .height = 122}},
      {.name = "VersionLabel",
       .text = "Version 1.0.2",
       .bounds = {.left = 20, .top = 7, .width = 348, .height = 20}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto& control = dynamic_cast<fw::RectControl&>(*about.ControlByName(row.name));
    auto* button = dynamic_cast<fw::PushButton*>(&control);
    EXPECT_EQ(button ? button->Caption() : dynamic_cast<fw::Label&>(control).Text(), row.text);
    EXPECT_EQ(testing_support::BoundsIn(control.Widget(), native), row.bounds);
  }
  // The information text gives the knowledge-base page that Help opens.
  EXPECT_NE(std::string(settings::kAboutText)
                .find("https://" + std::string(settings::kWebHost) +
                      "/encyclopedia/korvane-knowledge-base/"),
            std::string::npos);
  // The information text wraps within its box and shows whole.
  auto& info = static_cast<Gtk::Label&>(about.InfoLabel()->Widget());
  const TextOnScreen infoText = TextOf(info);
  EXPECT_GT(infoText.lines, std::ranges::count(std::string(settings::kAboutText), '\n') + 1);
  EXPECT_FALSE(infoText.cut);
  EXPECT_GE(infoText.left, 0);
  EXPECT_GE(infoText.right, 0);
  EXPECT_GE(infoText.bottom, 0);
  // The version stands in the middle of its line.
  const TextOnScreen version = TextOf(static_cast<Gtk::Label&>(about.VersionLabel()->Widget()));
  EXPECT_LE(std::abs(version.left - version.right), 1)
      << version.left << " px before it, " << version.right << " after it";
  EXPECT_EQ(about.OKButton(), about.ControlByName("OKButton"));
  EXPECT_EQ(about.InfoLabel(), about.ControlByName("InfoLabel"));
  EXPECT_EQ(about.VersionLabel(), about.ControlByName("VersionLabel"));
  EXPECT_FALSE(about.IsEventImplemented("Open"));
}

}  // namespace
