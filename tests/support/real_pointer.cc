/*
 * Drives real X input through the XTest extension on GDK's default display. ClickWithPointer turns
 * a widget's allocation into root-window coordinates and clicks at its centre; PressKey maps
 * keysyms to keycodes and presses a key, optionally with another held. Both flush so the events
 * leave at once.
 */
#include "tests/support/real_pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace testing_support {

namespace {
Display* XDisplay() {
  return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}
}  // namespace

void ClickWithPointer(Gtk::Widget& widget) {
  Glib::RefPtr<Gdk::Window> window = widget.get_window();
  if (!window) return;
  int rootX = 0, rootY = 0;
  // get_origin gives the window's top-left corner in root coordinates, which XTest motion needs.
  window->get_origin(rootX, rootY);
  const Gtk::Allocation a = widget.get_allocation();
  // A widget without a window of its own is allocated in its parent's window.
  if (!widget.get_has_window()) {
    rootX += a.get_x();
    rootY += a.get_y();
  }
  Display* display = XDisplay();
  // Screen -1 is the current screen; e.g. origin (100,50) and a windowless widget at (10,20),
  // sized 80x30, moves to (150,85).
  XTestFakeMotionEvent(display, -1, rootX + a.get_width() / 2, rootY + a.get_height() / 2, 0);
  XTestFakeButtonEvent(display, 1, True, 0);
  XTestFakeButtonEvent(display, 1, False, 0);
  XFlush(display);
}

void PressKey(unsigned int keysym, unsigned int heldKeysym) {
  Display* display = XDisplay();
  // A keysym with no keycode on this keyboard maps to 0, which skips the held key.
  const KeyCode held = heldKeysym ? XKeysymToKeycode(display, heldKeysym) : 0;
  const KeyCode code = XKeysymToKeycode(display, keysym);
  if (held) XTestFakeKeyEvent(display, held, True, 0);
  XTestFakeKeyEvent(display, code, True, 0);
  XTestFakeKeyEvent(display, code, False, 0);
  if (held) XTestFakeKeyEvent(display, held, False, 0);
  XFlush(display);
}

}  // namespace testing_support
