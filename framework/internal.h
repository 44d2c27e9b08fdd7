// What the framework's own parts share with each other; not for programs.
#pragma once

#include <glib.h>

#include <memory>
#include <string>

namespace Gtk {
class Window;
}  // namespace Gtk

namespace fw::internal {

// The window that a modal box should belong to: the active open window, else
// the one opened last; nullptr when none is on screen.
Gtk::Window* FrontWindow();

// Drops the windows that were closed but not yet released (the run is over and
// no idle callback will come for them).
void ReleaseClosedWindows();

// Called whenever no handler is under way any more: closed windows can go.
void HandlersDone();

// Writes one line to standard error, after the program's name.
void ReportToStderr(const std::string& text);

// Reaps a child started in the background once it has ended, so that none is
// left as a zombie.
void ReapWhenDone(GPid pid);

// Owners of GLib allocations.
struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
struct GStrvDeleter {
  void operator()(gchar** p) const { g_strfreev(p); }
};
struct GErrorDeleter {
  void operator()(GError* p) const { g_error_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;
using GStrvPtr = std::unique_ptr<gchar*, GStrvDeleter>;
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

}  // namespace fw::internal
