// The controls that windows are built from. Drawn controls are placed at the
// exact window coordinates they are given; the parent a control names is its
// logical container (a panel), which it is drawn above.
#pragma once

#include <sigc++/connection.h>
#include <sigc++/signal.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/shell.h"

// The toolkit's types stay inside the framework: its headers name them only.
namespace Gtk {
class Button;
class ComboBoxText;
class Label;
class Widget;
}  // namespace Gtk
namespace Cairo {
class Context;
}  // namespace Cairo

namespace fw {

class Window;

// A colour as 0x00RRGGBB.
using Color = std::uint32_t;

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // The class name, as a window's design names it ("PushButton", "Oval", ...).
  virtual std::string ClassName() const = 0;
  const std::string& Name() const { return name_; }
  // The window that holds the control; nullptr before it is added.
  fw::Window* OwnerWindow() const { return owner_; }

 protected:
  Control() = default;

 private:
  friend class Window;
  virtual void Attached() {}
  virtual void Detach() {}
  std::string name_;
  fw::Window* owner_ = nullptr;
};

// A control that is drawn in a rectangle of the window.
class RectControl : public Control {
 public:
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The name of the control's initial parent, empty for the window itself.
  const std::string& Parent() const { return parent_; }
  int TabIndex() const { return tabIndex_; }

  // Enabled() answers what was last set, at once; the widget follows as
  // UpdateWidgetSoon() says.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const;
  void SetVisible(bool visible);

  // The GTK widget, brought up to date with the control's state.
  Gtk::Widget& Widget();

 protected:
  explicit RectControl(std::unique_ptr<Gtk::Widget> widget);
  ~RectControl() override;
  // Positions and sizes the widget in the owner window.
  void Place(const std::string& parent, int left, int top, int width, int height, int tabIndex);
  Gtk::Widget& NativeWidget() const { return *widget_; }
  // Puts the widget in the window it was added to, where it was placed.
  void Attached() override;

  // Brings the widget up to date with the control's state once the code that
  // changed it gives the main loop back: before the loop draws or handles
  // anything else, and only where the state then differs from what the widget
  // shows. A handler that disables and enables a button again, or turns a
  // lamp off and on, costs GTK no restyling or redraw.
  void UpdateWidgetSoon();
  // Brings the widget up to date now. A control with more state to show adds
  // its own.
  virtual void UpdateWidget();

 private:
  void Detach() override;
  std::unique_ptr<Gtk::Widget> widget_;
  std::string parent_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0, tabIndex_ = 0;
  bool placed_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  sigc::connection update_;
};

class PushButton : public RectControl {
 public:
  struct Properties {
    std::string Parent;
    int Left = 0, Top = 0, Width = 80, Height = 22;
    std::string Caption;
    int TabIndex = 0;
    bool Enabled = true;
    bool Default = false;
    bool Cancel = false;
  };
  PushButton();
  std::string ClassName() const override { return "PushButton"; }
  void SetProperties(const Properties& p);

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool Default() const { return default_; }
  bool Cancel() const { return cancel_; }

  // Clicked by the user; delivered through the framework's event rules.
  sigc::signal<void(PushButton&)> Action;

  // Delivers a click as the user would (refused when the button is disabled
  // or a handler is under way). True when the handler ran.
  bool Push();

 private:
  void Attached() override;
  Gtk::Button& Button();
  void MakeWindowDefault();
  bool default_ = false;
  bool cancel_ = false;
};

class Label : public RectControl {
 public:
  struct Properties {
    std::string Parent;
    int Left = 0, Top = 0, Width = 100, Height = 20;
    std::string Text;
    int TabIndex = 0;
    Color TextColor = 0x000000;
    // 0 default (left), 1 left, 2 centred, 3 right.
    int TextAlignment = 0;
    bool Multiline = false;
    bool Transparent = false;
  };
  Label();
  std::string ClassName() const override { return "Label"; }
  void SetProperties(const Properties& p);
  std::string Text() const;
  Color TextColor() const { return textColor_; }

  // Raised when the window that holds the label opens.
  sigc::signal<void(Label&)> Open;

 private:
  Gtk::Label& GtkLabel();
  Color textColor_ = 0;
};

// An oval's or a rectangle's properties; the defaults are the class's own.
template <int DefaultWidth, int DefaultHeight, Color DefaultFill>
struct ShapeProperties {
  std::string Parent;
  int Left = 0, Top = 0, Width = DefaultWidth, Height = DefaultHeight;
  int TabIndex = 0;
  Color FillColor = DefaultFill;
  Color BorderColor = 0x000000;
};

// A filled shape with a black border, drawn by the framework.
class Shape : public RectControl {
 public:
  Color FillColor() const { return fill_; }
  void SetFillColor(Color color);
  Color BorderColor() const { return border_; }

 protected:
  Shape();
  void SetColors(Color fill, Color border);
  template <int W, int H, Color F>
  void SetShapeProperties(const ShapeProperties<W, H, F>& p) {
    SetColors(p.FillColor, p.BorderColor);
    Place(p.Parent, p.Left, p.Top, p.Width, p.Height, p.TabIndex);
  }

 private:
  void UpdateWidget() override;
  virtual void Draw(Cairo::Context& cr, int width, int height) = 0;
  Color fill_ = 0xFFFFFF;
  Color border_ = 0x000000;
  // The fill that the screen shows once the draws already asked for are done.
  Color shownFill_ = 0xFFFFFF;
};

class Oval : public Shape {
 public:
  using Properties = ShapeProperties<21, 17, 0xFFFFFF>;
  std::string ClassName() const override { return "Oval"; }
  void SetProperties(const Properties& p) { SetShapeProperties(p); }

 private:
  void Draw(Cairo::Context& cr, int width, int height) override;
};

class Rectangle : public Shape {
 public:
  using Properties = ShapeProperties<100, 100, 0xC0C0C0>;
  std::string ClassName() const override { return "Rectangle"; }
  void SetProperties(const Properties& p) { SetShapeProperties(p); }

 private:
  void Draw(Cairo::Context& cr, int width, int height) override;
};

class Line : public Shape {
 public:
  struct Properties {
    std::string Parent;
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    int Thickness = 1;
    Color LineColor = 0x000000;
  };
  std::string ClassName() const override { return "Line"; }
  void SetProperties(const Properties& p);
  int X1() const { return x1_; }
  int Y1() const { return y1_; }
  int X2() const { return x2_; }
  int Y2() const { return y2_; }

 private:
  void Draw(Cairo::Context& cr, int width, int height) override;
  int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  int thickness_ = 1;
};

// A drop-down list whose box also takes typed text.
class ComboBox : public RectControl {
 public:
  struct Properties {
    std::string Parent;
    int Left = 0, Top = 0, Width = 100, Height = 22;
    int TabIndex = 0;
    std::vector<std::string> InitialRows;
    int ListIndex = -1;
    bool AllowAutoComplete = false;
  };
  ComboBox();
  std::string ClassName() const override { return "ComboBox"; }
  void SetProperties(const Properties& p);

  void AddRow(const std::string& text);
  void RemoveAllRows();
  int RowCount() const;
  std::string RowAt(int index) const;
  int ListIndex() const;
  void SetListIndex(int index);
  // The text in the box: the chosen row's, or what the user typed.
  std::string Text() const;
  std::string Value() const { return Text(); }
  void SetText(const std::string& text);

 private:
  Gtk::ComboBoxText& Combo() const;
  std::vector<std::string> rows_;
};

class Timer : public Control {
 public:
  enum RunModes { Off = 0, Single = 1, Multiple = 2 };
  struct Properties {
    int RunMode = Multiple;
    int Period = 1000;
  };
  Timer() = default;
  ~Timer() override;
  std::string ClassName() const override { return "Timer"; }
  void SetProperties(const Properties& p);
  int RunMode() const { return runMode_; }
  int Period() const { return period_; }
  // Starts the period anew.
  void Reset();

  // Raised every period; a tick that comes while a handler is under way is
  // skipped.
  sigc::signal<void(Timer&)> Action;

 private:
  void Attached() override;
  void Detach() override;
  void Start();
  bool Tick();
  int runMode_ = Multiple;
  int period_ = 1000;
  bool running_ = false;
  sigc::connection tick_;
};

// A command runner held by a window as one of its controls.
class ShellControl : public Control, public Shell {
 public:
  struct Properties {
    int ExecuteMode = Shell::Synchronous;
    int TimeOut = 0;
  };
  std::string ClassName() const override { return "Shell"; }
  void SetProperties(const Properties& p);
};

// What a window's non-drawn control offers the framework so that it can be a
// child of the window.
class PaneChild {
 public:
  virtual ~PaneChild() = default;
  virtual void SetWindow(fw::Window& window) = 0;
  // The owning window, or nullptr when none was set or it no longer exists.
  virtual fw::Window* Window() = 0;
  virtual int Index() = 0;
  virtual void SetIndex(int index) = 0;
};

}  // namespace fw
