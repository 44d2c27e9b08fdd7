/*
 * Reads back what GTK and the X server did with a window: its frame, a widget's place and size,
 * whether it is viewable and single pixels; it also clicks buttons by caption, minimises by
 * unmapping and polls the main window on a timer.
 */
#include "tests/support/on_screen.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "framework/window.h"
#include "windows/windowKorvaneUpdater.h"

namespace testing_support {

// Prints e.g. "Updater" 300x200 fixed without close box, so a failed comparison reads plainly.
std::ostream& operator<<(std::ostream& out, const Frame& frame) {
  return out << '"' << frame.title << "\" " << frame.width << "x" << frame.height
             << (frame.resizable ? " resizable" : " fixed")
             << (frame.deletable ? " with close box" : " without close box");
}

Frame FrameOf(Gtk::Window& window) {
  return {.title = window.get_title(),
          .width = window.get_allocated_width(),
          .height = window.get_allocated_height(),
          .resizable = window.get_resizable(),
          .deletable = window.get_deletable()};
}

std::ostream& operator<<(std::ostream& out, const Bounds& bounds) {
  return out << bounds.left << "," << bounds.top << " " << bounds.width << "x" << bounds.height;
}

Bounds BoundsIn(Gtk::Widget& widget, Gtk::Window& window) {
  int x = -1, y = -1;
  // translate_coordinates fails when the widget is not in the window or not realised; both
  // coordinates are then -1 while the size is still reported.
  if (!widget.translate_coordinates(window, 0, 0, x, y)) x = y = -1;
  return {.left = x,
          .top = y,
          .width = widget.get_allocated_width(),
          .height = widget.get_allocated_height()};
}

bool ClickButtonCaptioned(fw::Window& window, const std::string& caption) {
  for (fw::Control* control : window.Controls()) {
    auto* button = dynamic_cast<fw::PushButton*>(control);
    // The first button with that caption is clicked; clicked() emits GTK's own clicked signal.
    if (button && button->Caption() == caption) {
      static_cast<Gtk::Button&>(button->Widget()).clicked();
      return true;
    }
  }
  return false;
}

namespace {
Display* XDisplayOf(Gtk::Window& window) {
  return gdk_x11_display_get_xdisplay(window.get_display()->gobj());
}
}  // namespace

void Minimise(Gtk::Window& window) {
  Glib::RefPtr<Gdk::Window> native = window.get_window();
  // A window never realised has no X window, and nothing is done.
  if (!native) return;
  XUnmapWindow(XDisplayOf(window), gdk_x11_window_get_xid(native->gobj()));
  // Flushes so the unmap reaches the X server now.
  XFlush(XDisplayOf(window));
}

bool OnScreen(Gtk::Window& window) {
  Glib::RefPtr<Gdk::Window> native = window.get_window();
  if (!native) return false;
  XWindowAttributes attributes;
  return XGetWindowAttributes(XDisplayOf(window), gdk_x11_window_get_xid(native->gobj()),
                              &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

fw::Color PixelAt(Gtk::Window& window, int x, int y) {
  Glib::RefPtr<Gdk::Window> native = window.get_window();
  if (!native || !native->is_viewable()) return kNoPixel;
  Glib::RefPtr<Gdk::Pixbuf> pixel = Gdk::Pixbuf::create(native, x, y, 1, 1);
  if (!pixel) return kNoPixel;
  const guint8* p = pixel->get_pixels();
  // Bytes are red, green, blue: 00 FF 80 gives 0x00FF80, kGreen; kNoPixel has its high byte set,
  // so no colour built here equals it.
  return (fw::Color(p[0]) << 16) | (fw::Color(p[1]) << 8) | p[2];
}

sigc::connection LookAtMainWindow(unsigned int periodMs,
                                  const std::function<bool(windowKorvaneUpdater&)>& look) {
  return Glib::signal_timeout().connect(
      [look] {
        fw::Window* open = fw::GetImplicitWindow(windowKorvaneUpdater::kQualifiedClassName);
        // Returning true keeps the timeout, so a window not open or not mapped is looked at again
        // next period.
        if (!open || !open->Native().get_mapped()) return true;
        return !look(static_cast<windowKorvaneUpdater&>(*open));
      },
      periodMs);
}

}  // namespace testing_support
