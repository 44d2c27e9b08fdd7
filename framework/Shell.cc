#include "framework/Shell.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <glib.h>
#include <gtkmm.h>

#include <memory>
#include <vector>

#include "framework/Events.h"
#include "framework/Internal.h"

namespace fw {

namespace {

constexpr int kCouldNotStart = 127;

// While a synchronous command runs, every window of the program keeps drawing
// but takes no input: an invisible widget holds the GTK grab, so clicks and
// keys go nowhere, and each window shows the busy cursor.
class BusyWindows {
 public:
  BusyWindows() {
    const Glib::RefPtr<Gdk::Display> display = Gdk::Display::get_default();
    if (!display) return;  // no GUI: nothing to hold
    // GTK owns an invisible widget from its creation, like a window; it ends
    // with gtk_widget_destroy.
    grab_ = gtk_invisible_new();
    gtk_widget_show(grab_);
    gtk_grab_add(grab_);
    Glib::RefPtr<Gdk::Cursor> busy = Gdk::Cursor::create(display, "wait");
    if (!busy) busy = Gdk::Cursor::create(display, Gdk::WATCH);
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      Glib::RefPtr<Gdk::Window> native = window->get_window();
      if (!native) continue;
      cursors_.push_back({native, native->get_cursor()});
      native->set_cursor(busy);
    }
    display->flush();
  }

  ~BusyWindows() {
    if (!grab_) return;
    for (const auto& [native, cursor] : cursors_) native->set_cursor(cursor);
    gtk_grab_remove(grab_);
    gtk_widget_destroy(grab_);
  }

  BusyWindows(const BusyWindows&) = delete;
  BusyWindows& operator=(const BusyWindows&) = delete;

 private:
  GtkWidget* grab_ = nullptr;
  std::vector<std::pair<Glib::RefPtr<Gdk::Window>, Glib::RefPtr<Gdk::Cursor>>> cursors_;
};

// Runs in the child between fork and exec: only async-signal-safe calls.
void ApplyUmask(gpointer mask) {
  ::umask(*static_cast<mode_t*>(mask));
}

int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return kCouldNotStart;
}

}  // namespace

void internal::ReapWhenDone(GPid pid) {
  g_child_watch_add(
      pid, [](GPid child, gint, gpointer) { g_spawn_close_pid(child); }, nullptr);
}

void Shell::Execute(const std::string& command) {
  exitCode_ = 0;
  errorCode_ = 0;
  // A comment line: the shell would run nothing.
  if (!command.empty() && command[0] == '#') return;

  gchar* argv[] = {const_cast<gchar*>("/bin/sh"), const_cast<gchar*>("-c"),
                   const_cast<gchar*>(command.c_str()), nullptr};
  // The program's environment, with this runner's own settings over it.
  internal::GStrvPtr environment;
  if (!environment_.empty()) {
    environment.reset(g_get_environ());
    for (const auto& [name, value] : environment_) {
      environment.reset(g_environ_setenv(environment.release(), name.c_str(), value.c_str(), TRUE));
    }
  }
  mode_t mask = umask_.value_or(0);
  const auto flags =
      static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDIN_FROM_DEV_NULL);
  GPid pid = 0;
  GError* failure = nullptr;
  if (!g_spawn_async(nullptr, argv, environment.get(), flags, umask_ ? &ApplyUmask : nullptr, &mask,
                     &pid, &failure)) {
    const internal::GErrorPtr error(failure);
    internal::ReportToStderr(std::string("Could not run /bin/sh: ") + error->message);
    exitCode_ = kCouldNotStart;
    errorCode_ = kCouldNotStart;
    return;
  }

  if (ExecuteMode == Asynchronous) {
    internal::ReapWhenDone(pid);
    return;
  }

  // Wait in a nested main loop, so that the windows keep drawing meanwhile.
  struct Wait {
    Glib::RefPtr<Glib::MainLoop> loop = Glib::MainLoop::create(false);
    bool done = false;
    int status = 0;
  } wait;
  g_child_watch_add(
      pid,
      [](GPid child, gint status, gpointer data) {
        auto* w = static_cast<Wait*>(data);
        w->status = status;
        w->done = true;
        w->loop->quit();
        g_spawn_close_pid(child);
      },
      &wait);
  {
    BusyScope busy;
    BusyWindows windows;
    while (!wait.done) wait.loop->run();
  }
  exitCode_ = StatusOf(wait.status);
  errorCode_ = exitCode_;
}

}  // namespace fw
