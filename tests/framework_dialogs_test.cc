// The real GTK dialogs behind the user-interface seam, driven with the real
// pointer and keyboard, and ShowURL handing the address to the desktop.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/dialogs.h"
#include "framework/events.h"
#include "framework/exceptions.h"
#include "tests/support/pump.h"
#include "tests/support/real_pointer.h"
#include "tests/support/sim_pi.h"

namespace {

using testing_support::PumpUntil;

// What a dialog showed while it was open.
struct Seen {
  // Filled once, on the first timer tick that finds a dialog on screen; secondary and type stay at
  // their defaults for dialogs that are not MessageDialogs.
  std::string text, secondary, title;
  Gtk::MessageType type = Gtk::MESSAGE_OTHER;
  std::vector<std::string> buttons;
  // Whether fw::HandlerRunning() was true while the dialog was up.
  bool busy = false;
};

// Walks the widget tree depth first in child order, keeping visible buttons that have a label; the
// tests compare that order, e.g. Later, Cancel, Proceed.
void CollectButtons(Gtk::Widget& widget, std::vector<Gtk::Button*>& found) {
  if (auto* button = dynamic_cast<Gtk::Button*>(&widget)) {
    if (button->get_visible() && !button->get_label().empty()) found.push_back(button);
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    for (Gtk::Widget* child : container->get_children()) CollectButtons(*child, found);
  }
}

// Gives the first mapped Dialog among the toplevels, so a dialog not yet on screen is passed over
// until a later tick; nullptr when there is none.
Gtk::Dialog* OpenDialog() {
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    auto* dialog = dynamic_cast<Gtk::Dialog*>(window);
    if (dialog && dialog->get_mapped()) return dialog;
  }
  return nullptr;
}

// Once a dialog is on screen, notes what it shows and then runs `act` on it
// until `act` says it is done; all of this from inside the dialog's own loop.
void WhenDialogShows(Seen& seen, std::function<bool(Gtk::Dialog&)> act) {
  // The timeout lambda is copied into the signal and is not mutable, so the "already noted" flag
  // sits in a shared bool that every tick of the lambda can change.
  auto noted = std::make_shared<bool>(false);
  // Every 30 ms: returning true keeps polling, and returning !act stops the timer once act reports
  // it is done. seen is taken by reference, so the caller's Seen must outlive the dialog.
  Glib::signal_timeout().connect(
      [&seen, act, noted] {
        Gtk::Dialog* dialog = OpenDialog();
        if (!dialog) return true;
        if (!*noted) {
          *noted = true;
          seen.title = dialog->get_title();
          seen.busy = fw::HandlerRunning();
          if (auto* box = dynamic_cast<Gtk::MessageDialog*>(dialog)) {
            seen.text = box->property_text().get_value();
            seen.secondary = box->property_secondary_text().get_value();
            seen.type = box->property_message_type().get_value();
          }
          std::vector<Gtk::Button*> buttons;
          CollectButtons(*dialog, buttons);
          for (Gtk::Button* b : buttons) seen.buttons.push_back(b->get_label());
        }
        return !act(*dialog);
      },
      30);
}

// Clicks the dialog's button with this caption, as a person would.
std::function<bool(Gtk::Dialog&)> Click(const std::string& caption) {
  // Matches the label exactly, mnemonic underscore included ("_OK"), and needs a realized GDK
  // window so the real pointer can reach the button; false lets the timer try again.
  return [caption](Gtk::Dialog& dialog) {
    std::vector<Gtk::Button*> buttons;
    CollectButtons(dialog, buttons);
    for (Gtk::Button* b : buttons) {
      if (b->get_label() == caption && b->get_window()) {
        testing_support::ClickWithPointer(*b);
        return true;
      }
    }
    return false;
  };
}

std::function<bool(Gtk::Dialog&)> PressEscape() {
  return [](Gtk::Dialog&) {
    // Sends the key to whatever has focus, so it is done after one press.
    testing_support::PressKey(GDK_KEY_Escape);
    return true;
  };
}

TEST(RealDialogs, BoxesShowTheirTextWithOneOkButton) {
  struct Case {
    std::function<void()> show;
    std::string text;
    Gtk::MessageType type;
  };
  const std::vector<Case> cases = {
      {.show = [] { fw::MsgBox("Disabling Networking"); },
       .text = "Disabling Networking",
       .type = Gtk::MESSAGE_INFO},
      {.show = [] { fw::MessageBox("Error code: 2"); },
       .text = "Error code: 2",
       .type = Gtk::MESSAGE_ERROR},
      {.show =
           [] {
             // A handler that throws an uncaught exception ends in an error box naming the class
             // and message.
             fw::RunHandler(fw::EventSource::User, [] { throw fw::IOException("disk gone"); });
           },
       .text = "An exception of class IOException was not handled: disk gone",
       .type = Gtk::MESSAGE_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Seen seen;
    // Set up before show(), because show blocks in the dialog's own loop until the timer clicks
    // OK.
    WhenDialogShows(seen, Click("_OK"));
    c.show();
    EXPECT_EQ(seen.text, c.text);
    EXPECT_EQ(seen.type, c.type);
    EXPECT_EQ(seen.buttons, std::vector<std::string>{"_OK"});
    // A message box is shown while a handler is marked running, and the mark is cleared once it
    // closes.
    EXPECT_TRUE(seen.busy) << "a tick or click could reach a handler behind the box";
    EXPECT_FALSE(fw::HandlerRunning());
  }
}

TEST(RealDialogs, MessageDialogGivesThePressedButton) {
  fw::MessageDialog d;
  d.Message = "Enable GPS time?";
  d.Explanation = "The system clock will follow the GPS.";
  d.ActionButton.Caption = "Proceed";
  d.CancelButton.Visible = true;
  d.AlternateActionButton.Caption = "Later";
  struct Case {
    const char* name;
    bool alternate;
    std::function<bool(Gtk::Dialog&)> answer;
    fw::MessageDialogButton* expected;
  };
  const std::vector<Case> cases = {
      {.name = "Proceed",
       .alternate = false,
       .answer = Click("Proceed"),
       .expected = &d.ActionButton},
      {.name = "Cancel",
       .alternate = false,
       .answer = Click("Cancel"),
       .expected = &d.CancelButton},
      {.name = "Later",
       .alternate = true,
       .answer = Click("Later"),
       .expected = &d.AlternateActionButton},
      {.name = "Escape", .alternate = false, .answer = PressEscape(), .expected = nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same dialog object serves all cases; only the alternate button's visibility changes
    // between them.
    d.AlternateActionButton.Visible = c.alternate;
    Seen seen;
    WhenDialogShows(seen, c.answer);
    // ShowModal returns the address of the pressed button's member, and nullptr when the dialog is
    // closed with Escape.
    EXPECT_EQ(d.ShowModal(), c.expected);
    EXPECT_EQ(seen.text, d.Message);
    EXPECT_EQ(seen.secondary, d.Explanation);
    const std::vector<std::string> buttons =
        c.alternate ? std::vector<std::string>{"Later", "Cancel", "Proceed"}
                    : std::vector<std::string>{"Cancel", "Proceed"};
    EXPECT_EQ(seen.buttons, buttons);
  }
}

TEST(RealDialogs, SelectFolderGivesTheChosenFolderOrNothing) {
  char pattern[] = "/tmp/foldertest.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string sub = dir + "/TunerStudioProjects";
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);

  fw::SelectFolderDialog d;
  d.Title = "Select the TunerStudio folder";
  d.PromptText = "Where are the projects?";
  d.ActionButtonCaption = "Choose";
  d.InitialFolder = fw::FolderItem(dir);

  Seen seen;
  std::string startedIn;
  // The first tick records where the chooser started and moves it to the subfolder; later ticks
  // click Choose only once the chooser reports that subfolder, so the click never chooses the old
  // folder.
  WhenDialogShows(seen, [&](Gtk::Dialog& dialog) {
    auto& chooser = dynamic_cast<Gtk::FileChooserDialog&>(dialog);
    if (startedIn.empty()) {
      startedIn = chooser.get_current_folder();
      // An empty current folder means the chooser has not settled yet, so this tick only looks and
      // the next tick tries again.
      if (!startedIn.empty()) chooser.set_current_folder(sub);
      return false;
    }
    if (chooser.get_current_folder() != sub) return false;
    return Click("Choose")(dialog);
  });
  std::optional<fw::FolderItem> chosen = d.ShowModal();
  EXPECT_EQ(seen.title, d.Title);
  EXPECT_EQ(startedIn, dir);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->NativePath(), sub);

  Seen cancelled;
  WhenDialogShows(cancelled, Click("_Cancel"));
  // Cancelling gives an empty optional rather than a folder.
  EXPECT_FALSE(d.ShowModal());
  std::system(("rm -rf " + dir).c_str());
}

TEST(ShowURL, HandsTheAddressToXdgOpenAsOneArgument) {
  char pattern[] = "/tmp/urltest.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string out = dir + "/opened";
  {
    std::ofstream script(dir + "/xdg-open");
    script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > " << out << ".part && mv " << out << ".part "
           << out << "\n";
  }
  ASSERT_EQ(chmod((dir + "/xdg-open").c_str(), 0755), 0);
  const std::string path = getenv("PATH");
  // Puts the folder first on PATH so ShowURL finds this script before any other opener.
  setenv("PATH", (dir + ":" + path).c_str(), 1);

  fw::ShowURL("https://www.example.invalid/a b?x=1&y=$(true)");
  EXPECT_TRUE(PumpUntil([&] { return access(out.c_str(), F_OK) == 0; }));
  // "1|" shows the space, &, ? and $(...) reached the opener as one argument, unsplit and
  // unexpanded.
  EXPECT_EQ(testing_support::SimPi::ReadFile(out),
            "1|https://www.example.invalid/a b?x=1&y=$(true)|");

  // An address that the opener would take for an option is not handed on.
  testing::internal::CaptureStderr();
  // An address starting with "-" is refused with a message on standard error instead of being run.
  fw::ShowURL("--help");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Not opening the address \"--help\""),
            std::string::npos);

  // Without an opener nothing happens, and nothing fails.
  setenv("PATH", "/nonexistent", 1);
  // With PATH pointing nowhere no opener is found; the call returns without throwing, and PATH is
  // restored after.
  fw::ShowURL("https://www.example.invalid/");
  setenv("PATH", path.c_str(), 1);
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
