// What a window shows on screen, as GTK laid it out and drew it.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <ostream>
#include <string>

#include "framework/controls.h"

namespace fw {
class Window;
}
class windowKorvaneUpdater;

namespace testing_support {

// A window's frame as the desktop shows it.
struct Frame {
  std::string title;
  int width, height;
  bool resizable, deletable;
  bool operator==(const Frame&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Frame& frame);
Frame FrameOf(Gtk::Window& window);

// Where GTK really put a widget in its window's content area (-1 when it is
// not in that window), and the size it gave it.
struct Bounds {
  int left, top, width, height;
  bool operator==(const Bounds&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Bounds& bounds);
Bounds BoundsIn(Gtk::Widget& widget, Gtk::Window& window);

// Clicks the push button of the window that shows `caption`, as GTK delivers
// a click on it; false when no button of the window shows it.
bool ClickButtonCaptioned(fw::Window& window, const std::string& caption);

// Minimises the window as a desktop does: its X window leaves the screen
// (GTK takes it as minimised).
void Minimise(Gtk::Window& window);
// Whether the window is on the screen: its X window is mapped and viewable.
bool OnScreen(Gtk::Window& window);

// The colour on screen at window coordinates; kNoPixel when the window is not
// on screen.
inline constexpr fw::Color kNoPixel = 0xFF000000;
fw::Color PixelAt(Gtk::Window& window, int x, int y);

// Looks at the main window every `periodMs` milliseconds from the moment it
// is mapped, until `look` answers that it has seen enough.
sigc::connection LookAtMainWindow(unsigned int periodMs,
                                  const std::function<bool(windowKorvaneUpdater&)>& look);

}  // namespace testing_support
