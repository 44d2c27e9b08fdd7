// The command runner: exit statuses, redirections, the program's environment,
// the asynchronous mode, and a program that stays drawn but takes no input
// while a synchronous command runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "framework/controls.h"
#include "framework/events.h"
#include "framework/shell.h"
#include "framework/window.h"
#include "tests/support/processes.h"
#include "tests/support/pump.h"
#include "tests/support/real_pointer.h"
#include "tests/support/temp_folder_test.h"

namespace {

using testing_support::PumpPending;
using testing_support::PumpUntil;
using testing_support::WholeFile;

bool Exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

// Pumps until a condition that no event of the loop announces (a file that a
// child makes) holds: a short timer wakes the loop to look again.
bool PumpUntilSeen(const std::function<bool()>& done) {
  sigc::connection wake = Glib::signal_timeout().connect([] { return true; }, 20);
  const bool seen = PumpUntil(done);
  wake.disconnect();
  return seen;
}

// Processes of the process group that have not ended.
long LiveMembers(pid_t group) {
  const std::vector<testing_support::Process> all = testing_support::Processes();
  return std::count_if(all.begin(), all.end(), [group](const testing_support::Process& p) {
    return p.group == group && p.state != 'Z';
  });
}

// Children of this process that have ended but were not reaped.
long Zombies() {
  const std::vector<testing_support::Process> all = testing_support::Processes();
  return std::count_if(all.begin(), all.end(), [](const testing_support::Process& p) {
    return p.state == 'Z' && p.parent == getpid();
  });
}

class ShellTest : public testing_support::TempFolderTest {
 protected:
  int Run(const std::string& command) {
    fw::Shell shell;
    shell.Execute(command);
    EXPECT_EQ(shell.ErrorCode(), shell.ExitCode()) << command;
    EXPECT_FALSE(shell.TimedOut()) << command;
    return shell.ExitCode();
  }
};

TEST_F(ShellTest, ExitStatus) {
  struct Case {
    std::string command;
    int status;
  };
  for (const Case& c : std::vector<Case>{
           {.command = "true", .status = 0},
           {.command = "exit 1", .status = 1},
           {.command = "exit 255", .status = 255},
           {.command = "/nonexistent/program", .status = 127},
           {.command = "kill -TERM $$", .status = 128 + 15},
           {.command = "kill -KILL $$", .status = 128 + 9},
           {.command = "# exit 3", .status = 0},
       }) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Run(c.command), c.status);
  }
}

TEST_F(ShellTest, CommentLineRunsNothing) {
  EXPECT_EQ(Run("#touch " + Path("made") + "; exit 4"), 0);
  EXPECT_EQ(Run("# touch " + Path("made")), 0);
  EXPECT_FALSE(Exists(Path("made")));
}

TEST_F(ShellTest, Redirections) {
  struct Case {
    std::string command;
    std::string file;
    std::string content;
  };
  for (const Case& c : std::vector<Case>{
           {.command = "echo one > " + Path("a"), .file = "a", .content = "one\n"},
           {.command = "echo two >" + Path("b"), .file = "b", .content = "two\n"},
           {.command = "sh -c 'echo four >&2' 2> " + Path("d"), .file = "d", .content = "four\n"},
           {.command = "echo five > " + Path("e") + "; echo six >> " + Path("e"),
           .file = "e",
           .content = "five\nsix\n"},
       }) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Run(c.command), 0);
    EXPECT_EQ(WholeFile(Path(c.file)), c.content);
  }
}

TEST_F(ShellTest, RunsInTheProgramsDirectoryAndEnvironmentWithItsOwnSettings) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ::setenv("SHELLTEST_FROM_PROGRAM", "inherited", 1);
  EXPECT_EQ(Run("pwd > " + Path("pwd") + "; echo \"$SHELLTEST_FROM_PROGRAM\" > " + Path("env")), 0);
  EXPECT_EQ(WholeFile(Path("pwd")), std::string(cwd) + "\n");
  EXPECT_EQ(WholeFile(Path("env")), "inherited\n");
  EXPECT_EQ(Run("read line"), 1);  // standard input is empty, never the program's

  fw::Shell shell;
  shell.SetUmask(077);
  shell.SetEnvironmentVariable("SHELLTEST_RUNNER_ONLY", "own");
  shell.Execute("echo \"$SHELLTEST_RUNNER_ONLY $SHELLTEST_FROM_PROGRAM\" > " + Path("own"));
  EXPECT_EQ(WholeFile(Path("own")), "own inherited\n");
  struct stat info {};
  ASSERT_EQ(stat(Path("own").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The settings were the runner's alone.
  EXPECT_EQ(getenv("SHELLTEST_RUNNER_ONLY"), nullptr);
  EXPECT_EQ(Run("touch " + Path("plain")), 0);
  ASSERT_EQ(stat(Path("plain").c_str(), &info), 0);
  EXPECT_NE(info.st_mode & 0777, 0600u);
}

TEST_F(ShellTest, AsynchronousStartReturnsAtOnceAndTheChildIsReaped) {
  fw::Shell shell;
  shell.ExecuteMode = fw::Shell::Asynchronous;
  shell.Execute("sleep 2; touch " + Path("done"));
  EXPECT_EQ(shell.ErrorCode(), 0);
  EXPECT_FALSE(Exists(Path("done")));
  ASSERT_TRUE(PumpUntilSeen([&] { return Exists(Path("done")); }));
  EXPECT_TRUE(PumpUntilSeen([] { return Zombies() == 0; }));
}

TEST_F(ShellTest, TrailingAmpersandLeavesTheProgramRunning) {
  EXPECT_EQ(Run("(sleep 1; touch " + Path("late") + ") > /dev/null 2>&1 &"), 0);
  EXPECT_FALSE(Exists(Path("late")));
  EXPECT_TRUE(PumpUntilSeen([&] { return Exists(Path("late")); }));
}

TEST_F(ShellTest, EachCommandRunsInAProcessGroupOfItsOwn) {
  for (const int mode : {fw::Shell::Synchronous, fw::Shell::Asynchronous}) {
    SCOPED_TRACE(mode);
    fw::Shell shell;
    shell.ExecuteMode = mode;
    // The shell's number, then the group of a process the shell's child starts.
    shell.Execute("echo $$ > " + Path("shell") +
                  "; sh -c \"awk '{print \\$5}' /proc/self/stat\" > " + Path("group.new") +
                  "; mv " + Path("group.new") + " " + Path("group"));
    ASSERT_TRUE(PumpUntilSeen([&] { return Exists(Path("group")); }));
    EXPECT_EQ(WholeFile(Path("group")), WholeFile(Path("shell")));
    EXPECT_NE(WholeFile(Path("group")), std::to_string(getpgrp()) + "\n");
    std::remove(Path("group").c_str());
  }
}

TEST_F(ShellTest, ACommandPastItsTimeOutEndsWithAllItStarted) {
  fw::Shell shell;
  shell.TimeOut = 200;
  // A child that ignores SIGTERM and one the shell does not wait for.
  shell.Execute("echo $$ > " + Path("shell") + "; sh -c 'trap \"\" TERM; sleep 30' & sleep 30");
  EXPECT_TRUE(shell.TimedOut());
  EXPECT_EQ(shell.ExitCode(), 128 + 9);
  EXPECT_EQ(shell.ErrorCode(), 128 + 9);
  const pid_t group = std::stoi(WholeFile(Path("shell")));
  EXPECT_TRUE(PumpUntil([&] { return LiveMembers(group) == 0; }));

  // Within its time a command runs as without one, and the next starts afresh
  // (a time that a loaded machine cannot miss).
  shell.TimeOut = 30000;
  shell.Execute("sleep 0.1; exit 3");
  EXPECT_FALSE(shell.TimedOut());
  EXPECT_EQ(shell.ExitCode(), 3);
}

// A window with a button and a fast timer, to watch what the user could do.
class BusyWindow : public fw::Window {
 public:
  static constexpr const char* kQualifiedClassName = "BusyWindow.BusyWindow";
  std::string QualifiedClassName() const override { return kQualifiedClassName; }
  bool IsEventImplemented(const std::string&) override { return false; }
  int clicks = 0;
  int ticks = 0;
  int draws = 0;

 protected:
  void Layout() override {
    fw::WindowProperties p;
    p.Title = "Busy";
    p.Width = 240;
    p.Height = 120;
    SetProperties(p);
    Native().signal_draw().connect(
        [this](const Cairo::RefPtr<Cairo::Context>&) {
          ++draws;
          return false;
        },
        false);
  }
  void CreateControls() override {
    AddControl("Button", New<fw::PushButton>());
    ControlByName<fw::PushButton>("Button")->SetProperties({"", 20, 20, 120, 40, "Click"});
    ControlByName<fw::PushButton>("Button")->Action.connect([this](fw::PushButton&) { ++clicks; });
    AddControl("Timer", New<fw::Timer>());
    ControlByName<fw::Timer>("Timer")->SetProperties({fw::Timer::Multiple, 25});
    ControlByName<fw::Timer>("Timer")->Action.connect([this](fw::Timer&) { ++ticks; });
  }
};

TEST_F(ShellTest, WhileASynchronousCommandRunsWindowsDrawButTakeNoInput) {
  auto w = fw::ImplicitInstance<BusyWindow>();
  Gtk::Widget& button = w->ControlByName<fw::PushButton>("Button")->Widget();
  ASSERT_TRUE(PumpUntil([&] { return w->ticks > 0; }));

  struct During {
    int sources = 0, draws = 0, ticks = 0, gtkClicks = 0;
    bool busyCursor = false;
  } during;
  // Not even GTK sees the click: the button does not go down at all.
  sigc::connection gtkClick =
      static_cast<Gtk::Button&>(button).signal_clicked().connect([&] { ++during.gtkClicks; });
  const int ticksBefore = w->ticks;
  const int drawsBefore = w->draws;
  // The command lasts until the test has clicked and the click has arrived
  // (it gives up by itself after 20 s).
  const std::string release = Path("release");
  sigc::connection probe = Glib::signal_timeout().connect(
      [&] {
        ++during.sources;
        if (during.sources == 2) {
          testing_support::ClickWithPointer(button);
          // The click's events are in our queue once the server has answered.
          Gdk::Display::get_default()->sync();
        }
        if (during.sources == 6) std::ofstream(release) << "go\n";
        w->Native().queue_draw();
        during.draws = w->draws - drawsBefore;
        during.ticks = w->ticks - ticksBefore;
        during.busyCursor = static_cast<bool>(w->Native().get_window()->get_cursor());
        return true;
      },
      50);
  EXPECT_EQ(
      Run("i=0; while [ ! -e " + release + " ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done"),
      0);
  probe.disconnect();
  PumpPending(std::chrono::milliseconds(100));
  gtkClick.disconnect();

  EXPECT_GE(during.sources, 6);
  EXPECT_GT(during.draws, 0);
  EXPECT_TRUE(during.busyCursor);
  EXPECT_EQ(during.ticks, 0);
  EXPECT_EQ(during.gtkClicks, 0);
  EXPECT_EQ(w->clicks, 0) << "a click during the command reached its handler";
  EXPECT_FALSE(static_cast<bool>(w->Native().get_window()->get_cursor()));

  // Afterwards the same click and ticks arrive again.
  testing_support::ClickWithPointer(button);
  EXPECT_TRUE(PumpUntil([&] { return w->clicks == 1; }));
  const int ticksAfter = w->ticks;
  EXPECT_TRUE(PumpUntil([&] { return w->ticks > ticksAfter; }));
  w->Close();
  PumpPending(std::chrono::milliseconds(20));
}

}  // namespace
