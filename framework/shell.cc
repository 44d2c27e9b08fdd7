#include "framework/shell.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gdkmm/cursor.h>
#include <gdkmm/display.h>
#include <gdkmm/window.h>
#include <glib.h>
#include <glibmm/main.h>
#include <gtkmm/window.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/events.h"
#include "framework/internal.h"

extern char** environ;

namespace fw {

namespace {

constexpr int kCouldNotStart = 127;

// A busy spell shorter than this shows no busy cursor: the pointer does not
// flicker on every short command.
constexpr unsigned kBusyCursorDelayMs = 150;

// While synchronous commands run, every window of the program keeps drawing
// but takes no input: an invisible widget holds the GTK grab, so clicks and
// keys go nowhere, and once the program has been busy for a moment every
// window shows the busy cursor.
//
// The commands of one handler make one busy spell: the grab is taken when the
// first command starts and let go only when the program is back in its event
// loop with no command running, before that loop handles anything else. No
// input is handled between two commands of a handler anyway, and so the
// handler's commands do not each make GTK tell every widget of every window
// about the grab and ask the X server where the pointer is, nor the cursor
// flicker between them. A modal box that the handler shows between two
// commands runs its own loop: the spell ends before the box takes input.
//
// The widget and the cursor are made once per display and kept with it, as
// GTK keeps its own invisible helpers; they go when the display is closed.
class BusyDisplay {
 public:
  // The default display's; nullptr when there is no GUI.
  static BusyDisplay* Find() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return nullptr;
    return static_cast<BusyDisplay*>(g_object_get_qdata(G_OBJECT(display), Key()));
  }

  // The default display's, made on first use; nullptr when there is no GUI.
  static BusyDisplay* Get() {
    if (BusyDisplay* busy = Find()) return busy;
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return nullptr;
    // The display owns it from here, and drops it when the display closes,
    // while the display can still take the widget's end.
    std::unique_ptr<BusyDisplay> made(new BusyDisplay(display));
    BusyDisplay* busy = made.get();
    g_object_set_qdata_full(G_OBJECT(display), Key(), made.release(),
                            [](gpointer data) { delete static_cast<BusyDisplay*>(data); });
    g_signal_connect(display, "closed", G_CALLBACK(+[](GdkDisplay* closed, gboolean, gpointer) {
                       g_object_set_qdata(G_OBJECT(closed), Key(), nullptr);
                     }),
                     nullptr);
    return busy;
  }

  ~BusyDisplay() { EndSpell(); }
  BusyDisplay(const BusyDisplay&) = delete;
  BusyDisplay& operator=(const BusyDisplay&) = delete;

  // A command starts: the windows take no input from now on. Holds nest.
  void Hold() {
    ++holds_;
    if (inSpell_) return;
    inSpell_ = true;
    gtk_grab_add(grab_.get());
    cursorLater_ = Glib::signal_timeout().connect(
        [this] {
          ShowCursor();
          return false;
        },
        kBusyCursorDelayMs);
  }

  // A command has ended: the spell ends when the event loop next runs with no
  // command under way.
  void Release() {
    if (holds_ > 0) --holds_;
  }

 private:
  static GQuark Key() {
    static const GQuark key = g_quark_from_static_string("fw-busy-display");
    return key;
  }

  // Ends the spell from the main loop: ready whenever a spell is on but no
  // command runs, above the priority of input and drawing. It asks no wake-up
  // of its own, so it costs an idle program nothing.
  struct SpellEndSource {
    GSource source;
    BusyDisplay* busy;
  };
  static gboolean SpellOver(GSource* source) {
    const BusyDisplay& busy = *reinterpret_cast<SpellEndSource*>(source)->busy;
    return busy.inSpell_ && busy.holds_ == 0;
  }
  static GSourceFuncs* SpellEndFuncs() {
    static GSourceFuncs funcs = {[](GSource* source, gint* timeout) {
                                   *timeout = -1;
                                   return SpellOver(source);
                                 },
                                 &SpellOver,
                                 [](GSource* source, GSourceFunc, gpointer) -> gboolean {
                                   reinterpret_cast<SpellEndSource*>(source)->busy->EndSpell();
                                   return G_SOURCE_CONTINUE;
                                 },
                                 nullptr,
                                 nullptr,
                                 nullptr};
    return &funcs;
  }
  struct SourceDeleter {
    void operator()(GSource* source) const {
      g_source_destroy(source);
      g_source_unref(source);
    }
  };
  // GTK owns an invisible widget from its creation, like a window; it ends
  // with gtk_widget_destroy.
  struct WidgetDestroyer {
    void operator()(GtkWidget* widget) const { gtk_widget_destroy(widget); }
  };

  explicit BusyDisplay(GdkDisplay* display)
      : grab_(gtk_invisible_new_for_screen(gdk_display_get_default_screen(display))),
        spellEnd_(g_source_new(SpellEndFuncs(), sizeof(SpellEndSource))) {
    // Shown for good, so that a spell is only the grab itself.
    gtk_widget_show(grab_.get());
    const Glib::RefPtr<Gdk::Display> wrapped = Glib::wrap(display, true);
    cursor_ = Gdk::Cursor::create(wrapped, "wait");
    if (!cursor_) cursor_ = Gdk::Cursor::create(wrapped, Gdk::WATCH);
    reinterpret_cast<SpellEndSource*>(spellEnd_.get())->busy = this;
    g_source_set_priority(spellEnd_.get(), G_PRIORITY_HIGH);
    g_source_set_name(spellEnd_.get(), "end of busy spell");
    g_source_attach(spellEnd_.get(), nullptr);
  }

  void ShowCursor() {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      Glib::RefPtr<Gdk::Window> native = window->get_window();
      if (!native) continue;
      saved_.emplace_back(native, native->get_cursor());
      native->set_cursor(cursor_);
    }
    // Seen now, even if the program then waits on its command without drawing.
    gdk_display_flush(gtk_widget_get_display(grab_.get()));
  }

  void EndSpell() {
    if (!inSpell_) return;
    inSpell_ = false;
    holds_ = 0;
    cursorLater_.disconnect();
    // A window that a handler closed during the spell may be gone.
    for (const auto& [window, cursor] : saved_) {
      if (!gdk_window_is_destroyed(window->gobj())) window->set_cursor(cursor);
    }
    saved_.clear();
    gtk_grab_remove(grab_.get());
  }

  std::unique_ptr<GtkWidget, WidgetDestroyer> grab_;
  std::unique_ptr<GSource, SourceDeleter> spellEnd_;
  Glib::RefPtr<Gdk::Cursor> cursor_;
  int holds_ = 0;
  bool inSpell_ = false;
  sigc::connection cursorLater_;
  std::vector<std::pair<Glib::RefPtr<Gdk::Window>, Glib::RefPtr<Gdk::Cursor>>> saved_;
};

// The program is busy, and its windows show it, for the holder's lifetime.
class BusyWindows {
 public:
  BusyWindows() {
    if (BusyDisplay* display = BusyDisplay::Get()) display->Hold();
  }
  ~BusyWindows() {
    // Found again: a display closed meanwhile took its own along.
    if (BusyDisplay* display = BusyDisplay::Find()) display->Release();
  }
  BusyWindows(const BusyWindows&) = delete;
  BusyWindows& operator=(const BusyWindows&) = delete;

 private:
  BusyScope busy_;
};

// What posix_spawn is told about the child, released with the holder.
class SpawnSettings {
 public:
  explicit SpawnSettings(const std::optional<std::string>& workingDirectory) {
    posix_spawn_file_actions_init(&actions_);
    if (workingDirectory) {
      posix_spawn_file_actions_addchdir_np(&actions_, workingDirectory->c_str());
    }
    posix_spawnattr_init(&attributes_);
    // Standard input empty, never the program's; standard output and error
    // the program's; none of the program's other descriptors (its display
    // connection among them).
    posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    // Every signal at its default and none blocked, whatever the program
    // ignores or blocks itself.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    // A process group of its own, led by the child: whatever the command
    // starts can be ended with it.
    posix_spawnattr_setpgroup(&attributes_, 0);
    posix_spawnattr_setflags(
        &attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  }
  ~SpawnSettings() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  const posix_spawn_file_actions_t* Actions() const { return &actions_; }
  const posix_spawnattr_t* Attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// Sets the program's file-creation mask for the holder's lifetime.
//
// A child takes its mask from the program when it is created, and posix_spawn
// has no setting for it. glibc's posix_spawn creates the child as a vfork
// does: the call returns only once the child has executed /bin/sh or failed
// to, so the program's mask is back a few hundred microseconds after it was
// set. The program's windows, handlers and commands all run on this one
// thread, and it starts no other; a helper thread that GTK starts for a
// dialog creates none of the program's files, and a file created in that
// moment would only be more private than asked. An exec wrapper
// ("umask 077; exec /bin/sh -c ...") would cost every command a second start
// of the shell, and shift the line numbers in the shell's messages.
class UmaskScope {
 public:
  explicit UmaskScope(std::optional<mode_t> mask) : set_(mask.has_value()) {
    if (set_) previous_ = ::umask(*mask);
  }
  ~UmaskScope() {
    if (set_) ::umask(previous_);
  }
  UmaskScope(const UmaskScope&) = delete;
  UmaskScope& operator=(const UmaskScope&) = delete;

 private:
  bool set_;
  mode_t previous_ = 0;
};

// The program's environment, with a runner's own settings over it; valid
// while the program's environment is not changed.
class ChildEnvironment {
 public:
  explicit ChildEnvironment(const std::map<std::string, std::string>& settings) {
    if (settings.empty()) return;
    const auto overridden = [&settings](const char* entry) {
      for (const auto& [name, value] : settings) {
        if (std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=') {
          return true;
        }
      }
      return false;
    };
    for (char** entry = environ; *entry; ++entry) {
      if (!overridden(*entry)) entries_.push_back(*entry);
    }
    for (const auto& [name, value] : settings) own_.push_back(name + "=" + value);
    for (std::string& entry : own_) entries_.push_back(entry.data());
    entries_.push_back(nullptr);
  }

  char* const* Get() const { return entries_.empty() ? environ : entries_.data(); }

 private:
  std::vector<std::string> own_;
  std::vector<char*> entries_;
};

// A main-loop timer for the holder's lifetime.
class LoopTimer {
 public:
  LoopTimer(unsigned milliseconds, GSourceFunc fire, gpointer data)
      : source_(g_timeout_source_new(milliseconds)) {
    g_source_set_callback(source_, fire, data, nullptr);
    g_source_attach(source_, nullptr);
  }
  ~LoopTimer() {
    g_source_destroy(source_);
    g_source_unref(source_);
  }
  LoopTimer(const LoopTimer&) = delete;
  LoopTimer& operator=(const LoopTimer&) = delete;

 private:
  GSource* source_;
};

int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return kCouldNotStart;
}

// How a waited-for command ended.
struct Finished {
  int waitStatus = 0;
  bool timedOut = false;  // its group was killed when the time limit ran out
};

// Waits for the shell in the main loop, so that the windows keep drawing
// meanwhile; with a time limit above zero, kills its whole process group once
// the limit has passed.
Finished WaitInMainLoop(pid_t pid, int timeOutMs) {
  struct Wait {
    pid_t pid = 0;
    bool done = false;
    bool killed = false;
    int status = 0;
  } wait;
  wait.pid = pid;
  g_child_watch_add(
      pid,
      [](GPid child, gint status, gpointer data) {
        auto* w = static_cast<Wait*>(data);
        w->status = status;
        w->done = true;
        g_spawn_close_pid(child);
      },
      &wait);
  {
    const BusyWindows busy;
    // The shell is reaped only by the watch above, in this loop: until then
    // its process group exists even if it has ended, so the kill cannot reach
    // a group that a later process took the same number for.
    std::optional<LoopTimer> limit;
    if (timeOutMs > 0) {
      limit.emplace(
          static_cast<unsigned>(timeOutMs),
          [](gpointer data) -> gboolean {
            auto* w = static_cast<Wait*>(data);
            if (!w->done && !w->killed) {
              ::kill(-w->pid, SIGKILL);
              w->killed = true;
            }
            return G_SOURCE_REMOVE;
          },
          &wait);
    }
    while (!wait.done) g_main_context_iteration(nullptr, TRUE);
  }
  return {wait.status, wait.killed};
}

}  // namespace

void internal::ReapWhenDone(GPid pid) {
  g_child_watch_add(
      pid, [](GPid child, gint, gpointer) { g_spawn_close_pid(child); }, nullptr);
}

void Shell::Execute(const std::string& command) {
  exitCode_ = 0;
  errorCode_ = 0;
  timedOut_ = false;
  // A comment line: the shell would run nothing.
  if (!command.empty() && command[0] == '#') return;

  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  const ChildEnvironment environment(environment_);
  pid_t pid = 0;
  int failed = 0;
  {
    const SpawnSettings settings(workingDirectory_);
    const UmaskScope mask(umask_);
    failed = posix_spawn(&pid, argv[0], settings.Actions(), settings.Attributes(),
                         const_cast<char* const*>(argv), environment.Get());
  }
  if (failed != 0) {
    internal::ReportToStderr(std::string("Could not run /bin/sh: ") + std::strerror(failed));
    exitCode_ = kCouldNotStart;
    errorCode_ = kCouldNotStart;
    return;
  }

  if (ExecuteMode == Asynchronous) {
    internal::ReapWhenDone(pid);
    return;
  }

  const Finished finished = WaitInMainLoop(pid, TimeOut);
  timedOut_ = finished.timedOut;
  exitCode_ = StatusOf(finished.waitStatus);
  errorCode_ = exitCode_;
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace fw
