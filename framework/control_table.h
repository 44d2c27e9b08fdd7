// A window's controls as one table. Each row names a control, its class, its
// design-time properties and the window's handler for its event; MakeControls
// makes the rows' controls in table order, each in the same steps.
#pragma once

#include <sigc++/sigc++.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/controls.h"
#include "framework/exceptions.h"
#include "framework/window.h"

namespace fw {

// Makes a new control of one class through the window and runs its
// constructor (its own Constructor() too, when the class has one).
using ControlClass = std::unique_ptr<Control> (*)(Window& window);

template <class C>
std::unique_ptr<Control> MakeControl(Window& window) {
  std::unique_ptr<C> control = window.New<C>();
  if constexpr (requires { control->Constructor(); }) control->Constructor();
  return control;
}

// The class of a row: `.Class = fw::Class<fw::PushButton>`.
template <class C>
inline constexpr ControlClass Class = &MakeControl<C>;

// The event of a control that a row's handler is bound to.
inline sigc::signal<void(PushButton&)>& EventOf(PushButton& button) {
  return button.Action;
}
inline sigc::signal<void(Label&)>& EventOf(Label& label) {
  return label.Open;
}
inline sigc::signal<void(Timer&)>& EventOf(Timer& timer) {
  return timer.Action;
}

// A handler method of the window class for a control's event: a push
// button's or a timer's Action, a label's Open.
class EventHandler {
 public:
  EventHandler() = default;
  template <class W, class C>
  EventHandler(void (W::*method)(C&))  // NOLINT(google-explicit-constructor)
      : bind_([method](Window& window, Control& control) {
          auto* owner = dynamic_cast<W*>(&window);
          auto* source = dynamic_cast<C*>(&control);
          if (!owner || !source) {
            throw NilObjectException("No such handler for the control " + control.Name() + " in " +
                                     window.QualifiedClassName());
          }
          EventOf(*source).connect(sigc::mem_fun(*owner, method));
        }) {}

  explicit operator bool() const { return static_cast<bool>(bind_); }
  // Adds the handler, bound to the window, to the control's event.
  void Bind(Window& window, Control& control) const { bind_(window, control); }

 private:
  std::function<void(Window&, Control&)> bind_;
};

// One control of a window's design. A property that the control's class does
// not have is not read; one that a row leaves out keeps the value given here.
struct ControlDesign {
  std::string Name{};
  ControlClass Class = nullptr;
  // The initial parent (a panel); empty for the window itself.
  std::string Parent{};
  // A push button's caption, a label's text.
  std::string Caption{};
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int TabIndex = 0;
  bool Enabled = true;
  bool Default = false;
  bool Cancel = false;
  // Shapes.
  Color FillColor = 0xFFFFFF;
  Color BorderColor = 0x000000;
  // Labels.
  Color TextColor = 0x000000;
  int TextAlignment = 0;
  bool Multiline = false;
  bool Transparent = false;
  // Combo boxes.
  std::vector<std::string> InitialRows{};
  int ListIndex = -1;
  bool AllowAutoComplete = false;
  // Lines: from (X1, Y1) to (X2, Y2).
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int Thickness = 1;
  Color LineColor = 0x000000;
  // Timers.
  int RunMode = Timer::Multiple;
  int Period = 1000;
  // Command runners.
  int ExecuteMode = Shell::Synchronous;
  int TimeOut = 0;
  // Bound to the control's event when given.
  EventHandler Handler{};
};

// Makes the rows' controls in order. For each: creates the control of its
// class through the window, adds it under its name, fetches it back by that
// name and sets its design-time properties, then, when the row has a handler,
// fetches it once more and binds the handler to its event. A failing step
// stops the making at that control and passes its exception on.
void MakeControls(Window& window, std::span<const ControlDesign> rows);

// A table whose controls are made in two parts, as a window's CreateControls0
// and CreateControls1 make them.
struct DesignParts {
  std::span<const ControlDesign> First;
  std::span<const ControlDesign> Second;
};

// Splits the rows before the row named `firstOfSecond`, the first control that
// the second part makes: a row inserted anywhere stays in the part it was put
// in. NilObjectException when no row has that name.
DesignParts SplitBefore(std::span<const ControlDesign> rows, std::string_view firstOfSecond);

}  // namespace fw
