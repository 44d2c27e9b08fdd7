// The application's style sheet: installed through five GTK functions looked
// up by name in their order, or not at all when one of them is missing.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/KorvaneUpdaterApp.h"
#include "app/style_sheet.h"
#include "framework/exceptions.h"
#include "framework/library.h"

namespace {

const std::vector<std::string> kLookups = {
    "gdk_display_get_default_screen", "gdk_display_get_default", "gtk_css_provider_new",
    "gtk_css_provider_load_from_data", "gtk_style_context_add_provider_for_screen"};

// What the screen's style gives a new push button.
struct ButtonStyle {
  Gtk::Border padding, margin;
};
ButtonStyle StyleOfNewButton() {
  Gtk::Window window;
  Gtk::Button button("Enable");
  window.add(button);
  auto context = button.get_style_context();
  return {context->get_padding(Gtk::STATE_FLAG_NORMAL),
          context->get_margin(Gtk::STATE_FLAG_NORMAL)};
}
bool HasNoPadding(const ButtonStyle& style) {
  return style.padding.get_left() == 0 && style.padding.get_right() == 0 &&
         style.padding.get_top() == 0 && style.padding.get_bottom() == 0;
}

TEST(StyleSheet, IsTheExactText) {
  EXPECT_EQ(std::strlen(kStyleSheet), 261u);
  EXPECT_STREQ(kStyleSheet,
               "GtkButton, GtkEntry, button, entry, .button, .entry {padding:0px;margin:1px;"
               "margin-top:0px; min-height:14px;min-width:14px} scrollbar.horizontal "
               "slider{min-height:8px} scrollbar.vertical slider{min-width:8px;}progressbar "
               "trough{min-width:10px; min-height:10px;}");
}

// One process, one screen: the failures come first, while nothing has been
// installed, and the full install last.
TEST(StyleSheet, IsInstalledOnlyWhenEveryFunctionIsFound) {
  ASSERT_FALSE(HasNoPadding(StyleOfNewButton())) << "the theme's buttons have padding";

  struct Case {
    std::optional<std::string> hidden;
    std::vector<std::string> lookedUp;
  };
  const std::vector<Case> cases = {
      {.hidden = "gdk_display_get_default_screen", .lookedUp = {kLookups[0]}},
      {.hidden = "gtk_css_provider_new", .lookedUp = {kLookups[0], kLookups[1], kLookups[2]}},
      {.hidden = "gtk_style_context_add_provider_for_screen", .lookedUp = kLookups},
      {.hidden = std::nullopt, .lookedUp = kLookups},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hidden.value_or("nothing hidden"));
    std::vector<std::string> lookedUp;
    fw::SetLookupFilterForTesting([&](const std::string& function) {
      lookedUp.push_back(function);
      return function != c.hidden;
    });
    KorvaneUpdaterApp app;
    if (c.hidden) {
      try {
        app.Event_Open();
        ADD_FAILURE() << "no exception";
      } catch (const fw::FunctionNotFoundException& e) {
        EXPECT_EQ(e.Function(), *c.hidden);
        EXPECT_EQ(e.Library(), "libgtk-3");
        EXPECT_EQ(e.Kind(), "FunctionNotFoundException");
      }
      EXPECT_FALSE(HasNoPadding(StyleOfNewButton())) << "a style sheet was installed";
    } else {
      app.Event_Open();
      ButtonStyle style = StyleOfNewButton();
      EXPECT_TRUE(HasNoPadding(style));
      EXPECT_EQ(style.margin.get_top(), 0);
      EXPECT_EQ(style.margin.get_left(), 1);
      EXPECT_EQ(style.margin.get_right(), 1);
      EXPECT_EQ(style.margin.get_bottom(), 1);
    }
    EXPECT_EQ(lookedUp, c.lookedUp);
    fw::SetLookupFilterForTesting(nullptr);
  }
}

// A user's own style sheet (GTK reads it at the user's priority) does not
// undo the program's: its rule for buttons loses, whichever came last.
TEST(StyleSheet, OutranksTheUsersOwnStyleSheet) {
  KorvaneUpdaterApp app;
  app.Event_Open();
  auto users = Gtk::CssProvider::create();
  ASSERT_TRUE(users->load_from_data("button {padding:6px; margin:4px}"));
  auto screen = Gdk::Screen::get_default();
  Gtk::StyleContext::add_provider_for_screen(screen, users, GTK_STYLE_PROVIDER_PRIORITY_USER);

  ButtonStyle style = StyleOfNewButton();
  Gtk::StyleContext::remove_provider_for_screen(screen, users);

  EXPECT_TRUE(HasNoPadding(style));
  EXPECT_EQ(style.margin.get_top(), 0);
  EXPECT_EQ(style.margin.get_left(), 1);
}

TEST(StyleSheet, ApplicationHandlesItsOpenEventOnly) {
  KorvaneUpdaterApp::RegisterClass();
  KorvaneUpdaterApp app;
  EXPECT_EQ(app.ClassName(), "KorvaneUpdaterApp");
  EXPECT_TRUE(app.IsEventImplemented("Open"));
  EXPECT_FALSE(app.IsEventImplemented("Close"));
}

}  // namespace
