#include "framework/controls.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/entry.h>
#include <gtkmm/entrycompletion.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/events.h"
#include "framework/window.h"

namespace fw {

namespace {

void SetSourceColor(Cairo::Context& cr, Color color) {
  cr.set_source_rgb(((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                    (color & 0xFF) / 255.0);
}

// The surface of a drawn control. It has no window of its own, so it takes no
// input: a click on it reaches whatever lies below, and it is drawn in the
// order the controls were added.
class Canvas : public Gtk::DrawingArea {
 public:
  Canvas() { set_has_window(false); }
};

}  // namespace

// ---------------------------------------------------------------------------
// Control, RectControl

Control::~Control() = default;

RectControl::RectControl(std::unique_ptr<Gtk::Widget> widget) : widget_(std::move(widget)) {}

void RectControl::Place(const std::string& parent, int left, int top, int width, int height,
                        int tabIndex) {
  parent_ = parent;
  left_ = left;
  top_ = top;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  tabIndex_ = tabIndex;
  placed_ = true;
  Attached();
}

void RectControl::Attached() {
  if (!placed_ || !OwnerWindow()) return;
  OwnerWindow()->PlaceWidget(*widget_, left_, top_, width_, height_);
  widget_->set_visible(visible_);
}

void RectControl::Detach() {}

RectControl::~RectControl() {
  update_.disconnect();
}

Gtk::Widget& RectControl::Widget() {
  if (update_.connected()) {
    update_.disconnect();
    UpdateWidget();
  }
  return *widget_;
}

void RectControl::UpdateWidgetSoon() {
  if (update_.connected()) return;
  // Above the priority of input and drawing alike.
  update_ = Glib::signal_idle().connect(
      [this] {
        update_.disconnect();
        UpdateWidget();
        return false;
      },
      G_PRIORITY_HIGH);
}

void RectControl::UpdateWidget() {
  if (widget_->get_sensitive() != enabled_) widget_->set_sensitive(enabled_);
}

void RectControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (widget_->get_sensitive() != enabled_) UpdateWidgetSoon();
}
bool RectControl::Visible() const {
  return visible_;
}
void RectControl::SetVisible(bool visible) {
  visible_ = visible;
  if (placed_ && OwnerWindow()) widget_->set_visible(visible);
}

// ---------------------------------------------------------------------------
// PushButton

PushButton::PushButton() : RectControl(std::make_unique<Gtk::Button>()) {
  // gtk_button_clicked() fires even on an insensitive button: a disabled
  // button must do nothing, however the click came.
  Button().signal_clicked().connect([this] {
    if (Button().is_sensitive()) RunHandler(EventSource::User, [this] { Action.emit(*this); });
  });
}

Gtk::Button& PushButton::Button() {
  return static_cast<Gtk::Button&>(Widget());
}

void PushButton::SetProperties(const Properties& p) {
  SetCaption(p.Caption);
  SetEnabled(p.Enabled);
  default_ = p.Default;
  cancel_ = p.Cancel;
  Button().set_can_default(default_);
  Place(p.Parent, p.Left, p.Top, p.Width, p.Height, p.TabIndex);
  MakeWindowDefault();
}

void PushButton::Attached() {
  RectControl::Attached();
  MakeWindowDefault();
}

// GTK has one default button per window, which Return presses from a box or
// when no button has the focus. A window with one button marked Default has
// it as its default button. Where several are marked, none is preferred over
// the others: the window has no default button, and Return presses only the
// button that has the focus.
void PushButton::MakeWindowDefault() {
  fw::Window* window = OwnerWindow();
  if (!default_ || !window) return;
  int marked = 0;
  for (Control* control : window->Controls()) {
    if (auto* button = dynamic_cast<PushButton*>(control); button && button->default_) ++marked;
  }
  if (marked == 1) {
    window->Native().set_default(Button());
  } else {
    window->Native().unset_default();
  }
}

std::string PushButton::Caption() const {
  return static_cast<Gtk::Button&>(NativeWidget()).get_label();
}
void PushButton::SetCaption(const std::string& caption) {
  Button().set_label(caption);
}

bool PushButton::Push() {
  if (!Button().is_sensitive() || !Button().get_visible()) return false;
  return RunHandler(EventSource::User, [this] { Action.emit(*this); });
}

// ---------------------------------------------------------------------------
// Label

Label::Label() : RectControl(std::make_unique<Gtk::Label>()) {}

Gtk::Label& Label::GtkLabel() {
  return static_cast<Gtk::Label&>(Widget());
}

void Label::SetProperties(const Properties& p) {
  Gtk::Label& label = GtkLabel();
  label.set_text(p.Text);
  switch (p.TextAlignment) {
    case 2:
      label.set_xalign(0.5f);
      break;
    case 3:
      label.set_xalign(1.0f);
      break;
    default:
      label.set_xalign(0.0f);
      break;
  }
  if (p.Multiline) {
    label.set_line_wrap(true);
    label.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    label.set_ellipsize(Pango::ELLIPSIZE_NONE);
    label.set_yalign(0.0f);
  } else {
    // A text longer than the box is cut, so the box keeps its given size.
    label.set_line_wrap(false);
    label.set_ellipsize(Pango::ELLIPSIZE_END);
    label.set_yalign(0.5f);
  }
  textColor_ = p.TextColor;
  Pango::AttrList attributes;
  Pango::Attribute color = Pango::Attribute::create_attr_foreground(
      static_cast<guint16>(((p.TextColor >> 16) & 0xFF) * 257),
      static_cast<guint16>(((p.TextColor >> 8) & 0xFF) * 257),
      static_cast<guint16>((p.TextColor & 0xFF) * 257));
  attributes.insert(color);
  label.set_attributes(attributes);
  Place(p.Parent, p.Left, p.Top, p.Width, p.Height, p.TabIndex);
}

std::string Label::Text() const {
  return static_cast<Gtk::Label&>(NativeWidget()).get_text();
}

// ---------------------------------------------------------------------------
// Shapes

Shape::Shape() : RectControl(std::make_unique<Canvas>()) {
  NativeWidget().signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) {
    const Gtk::Allocation a = NativeWidget().get_allocation();
    shownFill_ = fill_;
    Draw(*cr.operator->(), a.get_width(), a.get_height());
    return true;
  });
}

void Shape::SetFillColor(Color color) {
  if (fill_ == color) return;
  fill_ = color;
  UpdateWidgetSoon();
}

void Shape::UpdateWidget() {
  RectControl::UpdateWidget();
  if (shownFill_ == fill_) return;
  shownFill_ = fill_;
  NativeWidget().queue_draw();
}

void Shape::SetColors(Color fill, Color border) {
  fill_ = fill;
  border_ = border;
  shownFill_ = fill;
  NativeWidget().queue_draw();
}

void Oval::Draw(Cairo::Context& cr, int width, int height) {
  if (width < 2 || height < 2) return;
  // The border's 1px line runs along the inside of the box.
  cr.save();
  cr.translate(width / 2.0, height / 2.0);
  cr.scale((width - 1) / 2.0, (height - 1) / 2.0);
  cr.arc(0, 0, 1, 0, 2 * M_PI);
  cr.restore();
  SetSourceColor(cr, FillColor());
  cr.fill_preserve();
  SetSourceColor(cr, BorderColor());
  cr.set_line_width(1);
  cr.stroke();
}

void Rectangle::Draw(Cairo::Context& cr, int width, int height) {
  SetSourceColor(cr, FillColor());
  cr.rectangle(0, 0, width, height);
  cr.fill();
  if (width < 1 || height < 1) return;
  SetSourceColor(cr, BorderColor());
  cr.set_line_width(1);
  cr.rectangle(0.5, 0.5, width - 1, height - 1);
  cr.stroke();
}

void Line::SetProperties(const Properties& p) {
  x1_ = p.X1;
  y1_ = p.Y1;
  x2_ = p.X2;
  y2_ = p.Y2;
  thickness_ = std::max(p.Thickness, 1);
  SetColors(p.LineColor, p.LineColor);
  // The surface covers the line from end to end, both end points included.
  Place(p.Parent, std::min(x1_, x2_), std::min(y1_, y2_), std::abs(x2_ - x1_) + thickness_,
        std::abs(y2_ - y1_) + thickness_, 0);
}

void Line::Draw(Cairo::Context& cr, int, int) {
  const double half = thickness_ / 2.0;
  const int left = std::min(x1_, x2_);
  const int top = std::min(y1_, y2_);
  SetSourceColor(cr, BorderColor());
  cr.set_line_width(thickness_);
  cr.set_line_cap(Cairo::LINE_CAP_SQUARE);
  cr.move_to(x1_ - left + half, y1_ - top + half);
  cr.line_to(x2_ - left + half, y2_ - top + half);
  cr.stroke();
}

// ---------------------------------------------------------------------------
// ComboBox

ComboBox::ComboBox() : RectControl(std::make_unique<Gtk::ComboBoxText>(true)) {
  // The box takes the width it is given, not the entry's usual 150 pixels.
  if (Gtk::Entry* entry = Combo().get_entry()) {
    entry->set_width_chars(1);
    // Return in the box presses the window's default button, as in a dialog.
    entry->set_activates_default(true);
  }
}

Gtk::ComboBoxText& ComboBox::Combo() const {
  return static_cast<Gtk::ComboBoxText&>(NativeWidget());
}

void ComboBox::SetProperties(const Properties& p) {
  RemoveAllRows();
  for (const std::string& row : p.InitialRows) AddRow(row);
  SetListIndex(p.ListIndex);
  if (p.AllowAutoComplete) {
    if (Gtk::Entry* entry = Combo().get_entry()) {
      Glib::RefPtr<Gtk::EntryCompletion> completion = Gtk::EntryCompletion::create();
      completion->set_model(Combo().get_model());
      completion->set_text_column(0);
      completion->set_inline_completion(true);
      entry->set_completion(completion);
    }
  }
  Place(p.Parent, p.Left, p.Top, p.Width, p.Height, p.TabIndex);
}

void ComboBox::AddRow(const std::string& text) {
  rows_.push_back(text);
  Combo().append(text);
}

void ComboBox::RemoveAllRows() {
  rows_.clear();
  Combo().remove_all();
  SetText("");
}

int ComboBox::RowCount() const {
  return static_cast<int>(rows_.size());
}

std::string ComboBox::RowAt(int index) const {
  if (index < 0 || index >= RowCount()) return "";
  return rows_[static_cast<std::size_t>(index)];
}

int ComboBox::ListIndex() const {
  return Combo().get_active_row_number();
}

void ComboBox::SetListIndex(int index) {
  if (index >= 0 && index < RowCount()) {
    Combo().set_active(index);
  } else {
    Combo().unset_active();
  }
}

std::string ComboBox::Text() const {
  return Combo().get_entry_text();
}

void ComboBox::SetText(const std::string& text) {
  if (Gtk::Entry* entry = Combo().get_entry()) entry->set_text(text);
}

// ---------------------------------------------------------------------------
// Timer

Timer::~Timer() {
  tick_.disconnect();
}

namespace {
// A timer runs only while it belongs to an open window.
bool InOpenWindow(const Control& control) {
  return control.OwnerWindow() && !control.OwnerWindow()->IsClosed();
}
}  // namespace

void Timer::SetProperties(const Properties& p) {
  runMode_ = p.RunMode;
  period_ = p.Period;
  if (InOpenWindow(*this)) Start();
}

void Timer::Reset() {
  if (InOpenWindow(*this)) Start();
}

void Timer::Attached() {
  if (InOpenWindow(*this)) Start();
}

void Timer::Detach() {
  tick_.disconnect();
  running_ = false;
}

void Timer::Start() {
  tick_.disconnect();
  running_ = runMode_ != Off;
  if (!running_) return;
  tick_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &Timer::Tick),
                                         static_cast<unsigned>(std::max(period_, 1)));
}

bool Timer::Tick() {
  const bool again = runMode_ == Multiple;
  if (!again) {
    // A single tick: the timer is off from now on, whatever the handler does.
    runMode_ = Off;
    running_ = false;
  }
  RunHandler(EventSource::Timer, [this] { Action.emit(*this); });
  return again;
}

// ---------------------------------------------------------------------------
// ShellControl

void ShellControl::SetProperties(const Properties& p) {
  ExecuteMode = p.ExecuteMode;
  TimeOut = p.TimeOut;
}

}  // namespace fw
