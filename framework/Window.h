// Windows: each window class has one window in use at a time, found by the
// class's qualified name in the register of open windows.
#pragma once

#include <gtkmm.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/Controls.h"
#include "framework/Exceptions.h"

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

  // Shows the window and brings it to the front, without waiting.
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
  // The window's content: controls at fixed places. A window of fixed size
  // asks for exactly its design's size, whatever its controls would like
  // (GTK sizes such a window by what its content asks for).
  class Content : public Gtk::Fixed {
   public:
    void SetFixedSize(int width, int height);

   private:
    void get_preferred_width_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_vfunc(int& minimum, int& natural) const override;
    int width_ = 0, height_ = 0;
  };

  WindowProperties properties_;
  Gtk::Window native_;
  Content fixed_;
  std::vector<std::pair<std::string, std::unique_ptr<Control>>> controls_;
  std::map<std::string, Control*> byName_;
  bool closed_ = false;
  bool shown_ = false;
};

// The open window registered under the qualified class name, nullptr when
// there is none.
Window* GetImplicitWindow(const std::string& qualifiedClassName);

// Number of windows open.
int OpenWindowCount();

// Called whenever the last open window has closed.
void SetLastWindowClosedHandler(std::function<void()> handler);

// The open window of class W, or a new one built with Constructor.
template <class W>
W* ImplicitInstance() {
  if (Window* open = GetImplicitWindow(W::kQualifiedClassName)) return static_cast<W*>(open);
  std::shared_ptr<W> window = std::make_shared<W>();
  window->Constructor();
  return window.get();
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
