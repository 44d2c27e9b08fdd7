// Windows: each window class has one window in use at a time, found by the
// class's qualified name in the register of open windows.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/controls.h"
#include "framework/exceptions.h"

namespace Gtk {
class Window;
}  // namespace Gtk

namespace fw {

struct WindowProperties {
  std::string Title;
  int Width = 300, Height = 200;
  int MinimumWidth = 64, MinimumHeight = 64;
  int MaximumWidth = 32000, MaximumHeight = 32000;
  // 0 an ordinary document window, 1 a secondary window.
  int Type = 0;
  bool HasCloseButton = true;
  bool HasMinimizeButton = true;
  bool HasMaximizeButton = false;
  bool HasFullScreenButton = false;
  bool FullScreen = false;
  bool Resizeable = false;
  bool Composite = false;
  // 0 wherever the desktop puts it, 1 centred on the main window, 2 centred on
  // the screen.
  int DefaultLocation = 0;
  int MacProcID = 0;
  bool Visible = true;
  bool HasBackgroundColor = false;
  Color BackgroundColor = 0xFFFFFF;
  bool MenuBarVisible = true;
  bool LiveResize = true;
};

class Window : public std::enable_shared_from_this<Window> {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The name under which the class is registered and its window is found.
  virtual std::string QualifiedClassName() const = 0;
  // Whether the class handles the named event with a handler of its own.
  virtual bool IsEventImplemented(const std::string& eventName) = 0;

  // Builds the window: registers it as its class's open window, runs Layout
  // and CreateControls, shows it when it is Visible (and lets it be drawn, so
  // that it is on screen), then raises the Open events (the labels' first,
  // then the window's, when IsEventImplemented("Open")). The window must be
  // owned by a std::shared_ptr (ImplicitInstance makes it so). An exception
  // from Layout or CreateControls closes the window and passes on.
  void Constructor();

  // Shows the window and brings it to the front, without waiting. A window
  // first shown has the keyboard focus in its first box that takes typing
  // (a combo box), in tab order; with none, no control has the focus until
  // Tab or a click gives it one, so that a stray Return or space presses no
  // button.
  void Show();
  // Ends the window with its controls and timers; it is never found again.
  // The object itself is released once the running handler has returned, so
  // a handler may close its own window.
  void Close();
  bool IsClosed() const { return closed_; }

  const WindowProperties& Properties() const { return properties_; }
  Gtk::Window& Native() { return native_; }

  // Controls: created through the window, added under their names, found by
  // name. A control is found only in the window it was added to.
  template <class C>
  std::unique_ptr<C> New() {
    return std::make_unique<C>();
  }
  void AddControl(const std::string& name, std::unique_ptr<Control> control);
  Control* ControlByName(const std::string& name) const;
  template <class C>
  C* ControlByName(const std::string& name) const {
    C* control = dynamic_cast<C*>(ControlByName(name));
    if (!control) throw NilObjectException("No control " + name + " in " + QualifiedClassName());
    return control;
  }
  // Every control in creation order.
  std::vector<Control*> Controls() const;
  // The drawn controls in keyboard focus order, which Tab follows (Shift+Tab
  // backwards): the controls of one parent by TabIndex, equal ones in
  // creation order, each followed by the controls that name it as their
  // parent (a panel's members), in their own order. The window's own
  // controls are those that name no parent, or one the window does not hold.
  std::vector<RectControl*> TabOrder() const;

  // Puts a drawn control's widget at window coordinates.
  void PlaceWidget(Gtk::Widget& widget, int left, int top, int width, int height);

 protected:
  virtual void Layout() = 0;
  virtual void CreateControls() = 0;
  // The window's own Open event; raised only when IsEventImplemented("Open").
  virtual void Event_Open() {}
  // Applies the window's design-time properties.
  void SetProperties(const WindowProperties& properties);

 private:
  // The window's content: controls at fixed places (see window.cc).
  class Content;
  // The window's native widgets, kept by the framework.
  struct Widgets;
  void SetInitialFocus();

  WindowProperties properties_;
  std::unique_ptr<Widgets> widgets_;
  Gtk::Window& native_;
  Content& fixed_;
  std::vector<std::pair<std::string, std::unique_ptr<Control>>> controls_;
  std::map<std::string, Control*> byName_;
  bool closed_ = false;
  bool shown_ = false;
};

// The open window registered under the qualified class name, nullptr when
// there is none. The pointer is good until the window is released: once it
// has been closed, that happens as soon as no handler is under way (outside a
// handler, when the main loop next runs). To hold a window longer, hold a
// WindowRef.
Window* GetImplicitWindow(const std::string& qualifiedClassName);

// A handle on a window that knows when the window is gone. A closed window is
// not released at once (see Window::Close): until it is, the handle still
// reaches it and it answers IsClosed(). Once it is released the handle is
// Gone(), and reaching through it raises NilObjectException instead of
// touching a window that no longer exists. A call made through `->` keeps the
// window from being released until the call returns. Two handles are equal
// when they refer to the same window, also after it is gone; a new window
// that happens to get a released one's address is never taken for it.
template <class W>
class WindowRef {
 public:
  WindowRef() = default;
  WindowRef(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  explicit WindowRef(const std::shared_ptr<W>& window) : window_(window) {}
  template <class Other>
  WindowRef(const WindowRef<Other>& other)  // NOLINT(google-explicit-constructor)
      : window_(other.window_) {}

  bool Gone() const { return window_.expired(); }
  explicit operator bool() const { return !Gone(); }
  // The window, kept alive as long as the result is held; nullptr when gone.
  std::shared_ptr<W> Lock() const { return window_.lock(); }

  // Holds the window while the expression that uses it runs.
  class Pinned {
   public:
    explicit Pinned(std::shared_ptr<W> window) : window_(std::move(window)) {}
    W* operator->() const { return window_.get(); }

   private:
    std::shared_ptr<W> window_;
  };
  Pinned operator->() const { return Pinned(Live()); }
  // The window itself; the reference is good while the window is not
  // released, as GetImplicitWindow's pointer is.
  W& operator*() const { return *Live(); }

  template <class Other>
  bool operator==(const WindowRef<Other>& other) const {
    return !window_.owner_before(other.window_) && !other.window_.owner_before(window_);
  }
  // Equal to the window at `window` while this one is not gone.
  bool operator==(const Window* window) const {
    const std::shared_ptr<W> held = window_.lock();
    return static_cast<const Window*>(held.get()) == window;
  }
  bool operator==(std::nullptr_t) const { return Gone(); }

  friend std::ostream& operator<<(std::ostream& out, const WindowRef& ref) {
    if (ref.Gone()) return out << "(window gone)";
    return out << static_cast<const void*>(ref.Lock().get());
  }

 private:
  template <class Other>
  friend class WindowRef;
  std::shared_ptr<W> Live() const {
    std::shared_ptr<W> held = window_.lock();
    if (!held) throw NilObjectException("The window is gone");
    return held;
  }
  std::weak_ptr<W> window_;
};

// Number of windows open.
int OpenWindowCount();

// Called whenever the last open window has closed.
void SetLastWindowClosedHandler(std::function<void()> handler);

// The open window of class W, or a new one built with Constructor; never an
// empty handle.
template <class W>
WindowRef<W> ImplicitInstance() {
  if (Window* open = GetImplicitWindow(W::kQualifiedClassName)) {
    return WindowRef<W>(std::static_pointer_cast<W>(open->shared_from_this()));
  }
  std::shared_ptr<W> window = std::make_shared<W>();
  window->Constructor();
  return WindowRef<W>(window);
}

// Registers a class under its qualified name with the events it handles.
// A class is registered once: a later call for a registered class does
// nothing, so that a class may register itself at every use.
void RegisterClass(const std::string& qualifiedClassName, std::vector<std::string> handledEvents);
// Whether the class registered under the name handles the event. `window` may
// be nullptr; `own` asks for handlers of the program's own.
bool RuntimeIsEventHandled(const void* object, const std::string& qualifiedClassName,
                           const std::string& eventName, bool own);

}  // namespace fw
