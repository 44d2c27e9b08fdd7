#include "framework/window.h"

#include <glib.h>
#include <glibmm/main.h>
#include <gtkmm/fixed.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <functional>
#include <set>

#include "framework/events.h"
#include "framework/internal.h"

namespace fw {

namespace {

// The open windows in the order they were opened, each under its class's
// qualified name, and the closed ones that wait to be released.
struct Register {
  std::vector<std::pair<std::string, std::shared_ptr<Window>>> open;
  std::vector<std::shared_ptr<Window>> closing;
  std::function<void()> lastWindowClosed;
  std::map<std::string, std::set<std::string>> handledEvents;
};

Register& Windows() {
  static Register windows;
  return windows;
}

// A window on screen is drawn within this time; should the display not draw
// it, the window's Open runs anyway once it has passed.
constexpr unsigned kFirstFrameWaitMs = 1000;

}  // namespace

// A window of fixed size asks for exactly its design's size, whatever its
// controls would like (GTK sizes such a window by what its content asks for).
// Tab and Shift+Tab move the focus in the window's TabOrder.
class Window::Content : public Gtk::Fixed {
 public:
  explicit Content(const Window& window) : window_(window) {}
  void SetFixedSize(int width, int height);

 private:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  bool on_focus(Gtk::DirectionType direction) override;
  const Window& window_;
  int width_ = 0, height_ = 0;
};

// The content is destroyed before the window that holds it.
struct Window::Widgets {
  explicit Widgets(const Window& window) : fixed(window) {}
  Gtk::Window native;
  Content fixed;
};

void Window::Content::SetFixedSize(int width, int height) {
  width_ = width;
  height_ = height;
  queue_resize();
}

void Window::Content::get_preferred_width_vfunc(int& minimum, int& natural) const {
  if (width_ > 0) {
    minimum = natural = width_;
  } else {
    Gtk::Fixed::get_preferred_width_vfunc(minimum, natural);
  }
}

void Window::Content::get_preferred_height_vfunc(int& minimum, int& natural) const {
  if (height_ > 0) {
    minimum = natural = height_;
  } else {
    Gtk::Fixed::get_preferred_height_vfunc(minimum, natural);
  }
}

bool Window::Content::on_focus(Gtk::DirectionType direction) {
  if (direction != Gtk::DIR_TAB_FORWARD && direction != Gtk::DIR_TAB_BACKWARD) {
    return Gtk::Fixed::on_focus(direction);
  }
  std::vector<Gtk::Widget*> order;
  for (RectControl* control : window_.TabOrder()) order.push_back(&control->Widget());
  if (direction == Gtk::DIR_TAB_BACKWARD) std::reverse(order.begin(), order.end());
  auto next = order.begin();
  if (Gtk::Widget* current = get_focus_child()) {
    const auto at = std::find(order.begin(), order.end(), current);
    if (at != order.end()) {
      // A control made of parts (a combo box's text and button) moves
      // within itself first.
      if (current->child_focus(direction)) return true;
      next = std::next(at);
    }
  }
  // A control that is hidden, disabled or takes no focus refuses it. Past
  // the last one, the window starts again from the first.
  for (; next != order.end(); ++next) {
    if ((*next)->child_focus(direction)) return true;
  }
  return false;
}

Window::Window()
    : widgets_(std::make_unique<Widgets>(*this)),
      native_(widgets_->native),
      fixed_(widgets_->fixed) {
  native_.add(fixed_);
  fixed_.show();
  native_.signal_delete_event().connect([this](GdkEventAny*) {
    // The close box closes the window like any click; a window without a close
    // box is never closed by the desktop.
    if (properties_.HasCloseButton) RunHandler(EventSource::User, [this] { Close(); });
    return true;
  });
  fixed_.signal_draw().connect(
      [this](const Cairo::RefPtr<Cairo::Context>& cr) {
        if (properties_.HasBackgroundColor) {
          const Color c = properties_.BackgroundColor;
          cr->set_source_rgb(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                             (c & 0xFF) / 255.0);
          cr->paint();
        }
        return false;
      },
      false);
}

Window::~Window() {
  if (!closed_) {
    for (auto& entry : controls_) entry.second->Detach();
  }
}

void Window::SetProperties(const WindowProperties& p) {
  properties_ = p;
  native_.set_title(p.Title);
  if (p.Type == 1) native_.set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
  native_.set_deletable(p.HasCloseButton);
  native_.set_default_size(p.Width, p.Height);
  if (p.Resizeable) {
    native_.set_resizable(true);
    Gdk::Geometry limits{};
    limits.min_width = p.MinimumWidth;
    limits.min_height = p.MinimumHeight;
    limits.max_width = p.MaximumWidth;
    limits.max_height = p.MaximumHeight;
    native_.set_geometry_hints(native_, limits, Gdk::HINT_MIN_SIZE | Gdk::HINT_MAX_SIZE);
    fixed_.SetFixedSize(0, 0);
  } else {
    // A fixed window is exactly as large as its design.
    native_.set_resizable(false);
    fixed_.SetFixedSize(p.Width, p.Height);
  }
  switch (p.DefaultLocation) {
    case 1: {
      Window* main = nullptr;
      for (const auto& entry : Windows().open) {
        if (entry.second.get() != this) {
          main = entry.second.get();
          break;
        }
      }
      if (main) {
        native_.set_transient_for(main->Native());
        native_.set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
      } else {
        native_.set_position(Gtk::WIN_POS_CENTER);
      }
      break;
    }
    case 2:
      native_.set_position(Gtk::WIN_POS_CENTER);
      break;
    default:
      native_.set_position(Gtk::WIN_POS_NONE);
      break;
  }
  if (p.FullScreen) native_.fullscreen();
  fixed_.queue_draw();
}

void Window::Constructor() {
  Windows().open.emplace_back(QualifiedClassName(), shared_from_this());
  try {
    Layout();
    CreateControls();
  } catch (...) {
    Close();
    throw;
  }
  if (properties_.Visible) {
    // On screen before Open, so that what Open does is seen as it happens.
    bool drawn = false;
    sigc::connection watch = native_.signal_draw().connect(
        [&drawn](const Cairo::RefPtr<Cairo::Context>&) {
          drawn = true;
          return false;
        },
        false);
    Show();
    shown_ = true;
    bool expired = false;
    sigc::connection deadline = Glib::signal_timeout().connect(
        [&expired] {
          expired = true;
          return false;
        },
        kFirstFrameWaitMs);
    {
      BusyScope busy;
      while (!drawn && !expired) g_main_context_iteration(nullptr, TRUE);
    }
    deadline.disconnect();
    watch.disconnect();
  }
  for (Control* control : Controls()) {
    if (closed_) return;
    if (auto* label = dynamic_cast<Label*>(control)) {
      RunHandler(EventSource::Nested, [label] { label->Open.emit(*label); });
    }
  }
  if (!closed_ && IsEventImplemented("Open")) {
    RunHandler(EventSource::Nested, [this] { Event_Open(); });
  }
}

void Window::Show() {
  if (closed_) return;
  const bool first = !native_.get_visible();
  native_.show();
  if (first) SetInitialFocus();
  native_.present();
}

void Window::SetInitialFocus() {
  // GTK has just put the focus on the first control that takes it, often a
  // button.
  native_.unset_focus();
  for (RectControl* control : TabOrder()) {
    if (dynamic_cast<ComboBox*>(control) && control->Widget().child_focus(Gtk::DIR_TAB_FORWARD)) {
      return;
    }
  }
}

void Window::Close() {
  if (closed_) return;
  closed_ = true;
  for (auto& entry : controls_) entry.second->Detach();
  native_.hide();
  Register& windows = Windows();
  std::shared_ptr<Window> self;
  for (auto it = windows.open.begin(); it != windows.open.end(); ++it) {
    if (it->second.get() == this) {
      self = std::move(it->second);
      windows.open.erase(it);
      break;
    }
  }
  if (self) {
    // Released once no handler is under way any more: the handler that closed
    // it may still be running, even in a nested loop of a command it waits for.
    windows.closing.push_back(self);
    internal::HandlersDone();
  }
  if (self && windows.open.empty() && windows.lastWindowClosed) {
    const std::function<void()> handler = windows.lastWindowClosed;
    handler();
  }
}

void Window::AddControl(const std::string& name, std::unique_ptr<Control> control) {
  if (!control) throw NilObjectException("No control to add as " + name);
  Control* added = control.get();
  added->name_ = name;
  added->owner_ = this;
  controls_.emplace_back(name, std::move(control));
  byName_[name] = added;
  if (auto* child = dynamic_cast<PaneChild*>(added)) child->SetWindow(*this);
  added->Attached();
}

Control* Window::ControlByName(const std::string& name) const {
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

std::vector<Control*> Window::Controls() const {
  std::vector<Control*> all;
  all.reserve(controls_.size());
  for (const auto& entry : controls_) all.push_back(entry.second.get());
  return all;
}

std::vector<RectControl*> Window::TabOrder() const {
  std::vector<RectControl*> drawn;
  for (const auto& entry : controls_) {
    if (auto* control = dynamic_cast<RectControl*>(entry.second.get())) drawn.push_back(control);
  }
  std::stable_sort(drawn.begin(), drawn.end(), [](const RectControl* a, const RectControl* b) {
    return a->TabIndex() < b->TabIndex();
  });
  std::vector<RectControl*> order;
  std::set<const RectControl*> placed;
  const std::function<void(const std::string&)> addMembers = [&](const std::string& parent) {
    for (RectControl* control : drawn) {
      if (control->Parent() != parent || !placed.insert(control).second) continue;
      order.push_back(control);
      addMembers(control->Name());
    }
  };
  // The window's own controls, among them those whose parent it lacks.
  for (RectControl* control : drawn) {
    const std::string& parent = control->Parent();
    if (parent.empty() || !dynamic_cast<RectControl*>(ControlByName(parent))) {
      if (!placed.insert(control).second) continue;
      order.push_back(control);
      addMembers(control->Name());
    }
  }
  return order;
}

void Window::PlaceWidget(Gtk::Widget& widget, int left, int top, int width, int height) {
  if (widget.get_parent() == &fixed_) {
    fixed_.move(widget, left, top);
  } else {
    // Added last, drawn above the controls added before it.
    fixed_.put(widget, left, top);
  }
  widget.set_size_request(width, height);
}

Window* GetImplicitWindow(const std::string& qualifiedClassName) {
  const auto& open = Windows().open;
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if (it->first == qualifiedClassName && !it->second->IsClosed()) return it->second.get();
  }
  return nullptr;
}

int OpenWindowCount() {
  return static_cast<int>(Windows().open.size());
}

void SetLastWindowClosedHandler(std::function<void()> handler) {
  Windows().lastWindowClosed = std::move(handler);
}

void RegisterClass(const std::string& qualifiedClassName, std::vector<std::string> handledEvents) {
  Windows().handledEvents.try_emplace(qualifiedClassName, handledEvents.begin(),
                                      handledEvents.end());
}

bool RuntimeIsEventHandled(const void*, const std::string& qualifiedClassName,
                           const std::string& eventName, bool) {
  const auto& classes = Windows().handledEvents;
  const auto found = classes.find(qualifiedClassName);
  return found != classes.end() && found->second.count(eventName) > 0;
}

namespace internal {

Gtk::Window* FrontWindow() {
  const auto& open = Windows().open;
  for (const auto& entry : open) {
    if (entry.second->Native().get_visible() && entry.second->Native().is_active()) {
      return &entry.second->Native();
    }
  }
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if (it->second->Native().get_visible()) return &it->second->Native();
  }
  return nullptr;
}

void ReleaseClosedWindows() {
  std::vector<std::shared_ptr<Window>> done;
  done.swap(Windows().closing);
}

void HandlersDone() {
  static bool scheduled = false;
  if (scheduled || Windows().closing.empty()) return;
  scheduled = true;
  Glib::signal_idle().connect_once([] {
    scheduled = false;
    // Still busy: the end of the running handler calls again.
    if (!HandlerRunning()) ReleaseClosedWindows();
  });
}

}  // namespace internal

}  // namespace fw
