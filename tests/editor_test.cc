// The editor actions against the simulated Pi: the copy made first, the
// editor started on the right file only when the copy's run succeeded, and
// the status refresh before "Edit Direct Config" but never around the
// release notes.
#include <gtkmm.h>

#include <string>
#include <vector>

#include "core/globalproperties.h"
#include "tests/support/action_test.h"

namespace {

using namespace std::chrono_literals;
using testing_support::kConfused;
using testing_support::RemovedStepScripts;
using testing_support::SimPi;

using Lines = std::vector<std::string>;

const char* const kNotice = "MsgBox: If the file is empty, you need to click Enable Direct";

class EditorTest : public testing_support::ActionTest {
 public:
  void EditDirectConfig() { Click(&windowKorvaneUpdater::btneditdirectconfig); }
  void ReleaseNotes() {
    Click([] { globalproperties::ReadReleaseNotes(); });
  }

  // Online while the hotspot serves: a refresh shows itself by its message.
  void ConfusingState() {
    SimPi::Service("hostapd", "running");
    SimPi::Service("dnsmasq", "running");
  }
};

TEST_F(EditorTest, EditorOpensOnTheFileAfterItsCopy) {
  struct Case {
    const char* name;
    void (EditorTest::*act)();
    Lines shown;
    const char* from;  // the copy the run makes
    const char* to;
    const char* editor;
    int refreshes;
  };
  const Case cases[] = {
      {.name = "Edit Direct Config",
       .act = &EditorTest::EditDirectConfig,
       .shown = {kConfused, kNotice},
       .from = "/etc/hostapd/hostapd.conf",
       .to = "/etc/hostapd/hostapd.conf.bak",
       .editor = "leafpad /etc/hostapd/hostapd.conf",
       .refreshes = 1},
      {.name = "Current Release Notes",
       .act = &EditorTest::ReleaseNotes,
       .shown = {},
       .from = "/etc/korvane/release_notes.txt.bak",
       .to = "/etc/korvane/release_notes.txt",
       .editor = "leafpad /etc/korvane/release_notes.txt",
       .refreshes = 0},
  };
  // Each with the copy's source there and without it: a copy that fails
  // inside the script does not stop the editor.
  for (const Case& c : cases) {
    for (const bool sourceGone : {false, true}) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(sourceGone ? "without the copy's source" : "with the copy's source");
      ResetPi();
      ConfusingState();
      if (sourceGone) {
        ASSERT_EQ(SimPi::Sh("rm " + std::string(c.from)), 0);
      }
      const bool hadSource = SimPi::Exists(c.from), hadTarget = SimPi::Exists(c.to);
      const std::string source = SimPi::ReadFile(c.from), target = SimPi::ReadFile(c.to);
      Forget();
      // The notice comes before the copy.
      int copiesAtNotice = -1;
      Ui().whileOpen = [&](const std::string& entry) {
        if (entry != kNotice) return;
        const Lines scripts = RemovedStepScripts();
        copiesAtNotice = static_cast<int>(std::count_if(
            scripts.begin(), scripts.end(),
            [](const std::string& script) { return script.find("\ncp ") != std::string::npos; }));
      };

      (this->*c.act)();

      EXPECT_EQ(Ui().shown, c.shown);
      EXPECT_EQ(copiesAtNotice, c.refreshes ? 0 : -1);  // the release notes have no notice
      const Lines log = StubCommands();
      EXPECT_EQ(Refreshes(log), c.refreshes);
      // The editor comes last, after any refresh, once the copy has run.
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log.back(), c.editor);
      EXPECT_EQ(std::count(log.begin(), log.end(), c.editor), 1);
      // Started by its path, whatever PATH holds.
      EXPECT_EQ(SimPi::ReadFile("/run/sim/leafpad.log"),
                "/usr/bin/" + std::string(c.editor) + "\n");
      const Lines scripts = RemovedStepScripts();
      ASSERT_FALSE(scripts.empty());
      EXPECT_EQ(scripts.back(),
                "#!/bin/bash\ncp " + std::string(c.from) + " " + std::string(c.to) + "\n");
      EXPECT_EQ(SimPi::Exists(c.to), hadSource || hadTarget);
      EXPECT_EQ(SimPi::ReadFile(c.to), hadSource ? source : target);
    }
  }
}

// When the copy's run fails, the error report comes and no editor opens.
TEST_F(EditorTest, NoEditorWhenTheCopyRunFails) {
  struct Case {
    const char* name;
    void (EditorTest::*act)();
    const char* failFrom;  // the removal fails once this is shown; at once if none
    Lines shown;
  };
  const Case cases[] = {
      {.name = "Edit Direct Config",
       .act = &EditorTest::EditDirectConfig,
       .failFrom = kNotice,
       .shown = {kConfused, kNotice, "MessageBox: Error code: 6"}},
      {.name = "Current Release Notes",
       .act = &EditorTest::ReleaseNotes,
       .failFrom = nullptr,
       .shown = {"MessageBox: Error code: 6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPi();
    ConfusingState();
    Forget();
    if (c.failFrom) {
      Ui().whileOpen = [&](const std::string& entry) {
        if (entry == c.failFrom) testing_support::FailStepScriptRemoval(6);
      };
    } else {
      testing_support::FailStepScriptRemoval(6);
    }

    (this->*c.act)();

    EXPECT_EQ(Ui().shown, c.shown);
    const Lines log = SimPi::Commands();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& s) { return s.rfind("leafpad", 0) == 0; }),
              0);
  }
}

// While the editor is open the handler waits for it, and the window keeps
// drawing meanwhile.
TEST_F(EditorTest, WindowKeepsDrawingWhileTheEditorIsOpen) {
  SimPi::Ctl("delay leafpad 0.5");
  bool waiting = false;
  int draws = 0;
  sigc::connection counting = Main()->Native().signal_draw().connect(
      [&](const Cairo::RefPtr<Cairo::Context>&) {
        if (waiting) ++draws;
        return false;
      },
      false);
  // Asks for a redraw now and then while the editor is open.
  sigc::connection asking = Glib::signal_timeout().connect(
      [&] {
        waiting = SimPi::ReadFile("/run/sim/commands.log").find("leafpad") != std::string::npos;
        if (waiting) Main()->Native().queue_draw();
        return true;
      },
      20);

  ReleaseNotes();
  const bool stillWaiting = waiting;
  waiting = false;
  asking.disconnect();
  counting.disconnect();

  EXPECT_TRUE(stillWaiting) << "the handler returned before the editor was seen";
  EXPECT_GE(draws, 2);
}

}  // namespace
