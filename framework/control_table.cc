/*
 * Turns rows of a design table into a window's controls. MakeControls walks the rows in order: the
 * row's class maker creates the control, the window adds it under its name, and SetDesign tries
 * the listed control classes in turn with dynamic_cast. On the first match it passes that class's
 * DesignOf pick of row fields to SetProperties. Fetched finds the control again by name and throws
 * NilObjectException when it is absent. SplitBefore cuts a table into two spans at a named row.
 */
#include "framework/control_table.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "framework/exceptions.h"

namespace fw {

namespace {

// Each class's design-time properties, taken from its row, in the order of
// the class's Properties.
PushButton::Properties DesignOf(const PushButton&, const ControlDesign& d) {
  return {d.Parent,  d.Left,     d.Top,     d.Width,   d.Height,
          d.Caption, d.TabIndex, d.Enabled, d.Default, d.Cancel};
}

Label::Properties DesignOf(const Label&, const ControlDesign& d) {
  return {d.Parent,   d.Left,      d.Top,           d.Width,     d.Height,     d.Caption,
          d.TabIndex, d.TextColor, d.TextAlignment, d.Multiline, d.Transparent};
}

// Ovals and rectangles take the same properties.
template <class S>
typename S::Properties ShapeDesign(const ControlDesign& d) {
  return {d.Parent, d.Left, d.Top, d.Width, d.Height, d.TabIndex, d.FillColor, d.BorderColor};
}

Oval::Properties DesignOf(const Oval&, const ControlDesign& d) {
  return ShapeDesign<Oval>(d);
}

Rectangle::Properties DesignOf(const Rectangle&, const ControlDesign& d) {
  return ShapeDesign<Rectangle>(d);
}

Line::Properties DesignOf(const Line&, const ControlDesign& d) {
  return {d.Parent, d.X1, d.Y1, d.X2, d.Y2, d.Thickness, d.LineColor};
}

ComboBox::Properties DesignOf(const ComboBox&, const ControlDesign& d) {
  return {d.Parent,      d.Left,      d.Top,
          d.Width,       d.Height,    d.TabIndex,
          d.InitialRows, d.ListIndex, d.AllowAutoComplete};
}

Timer::Properties DesignOf(const Timer&, const ControlDesign& d) {
  return {d.RunMode, d.Period};
}

ShellControl::Properties DesignOf(const ShellControl&, const ControlDesign& d) {
  return {d.ExecuteMode, d.TimeOut};
}

// Takes the control as the first of the classes that it is, and sets that
// class's properties from the row. False when it is none of them.
template <class C, class... Others>
bool SetDesign(Control& control, const ControlDesign& d) {
  // A control that is more than one of the listed classes gets only the first one's properties, so
  // the order of the list decides.
  if (auto* as = dynamic_cast<C*>(&control)) {
    as->SetProperties(DesignOf(*as, d));
    return true;
  }
  // The pack is used up: the control is none of the classes.
  if constexpr (sizeof...(Others) > 0) {
    return SetDesign<Others...>(control, d);
  } else {
    return false;
  }
}

Control& Fetched(const Window& window, const std::string& name) {
  Control* control = window.ControlByName(name);
  if (!control)
    throw NilObjectException("No control " + name + " in " + window.QualifiedClassName());
  return *control;
}

}  // namespace

void MakeControls(Window& window, std::span<const ControlDesign> rows) {
  for (const ControlDesign& row : rows) {
    // A row without a class stops the making here, before anything is added for it.
    if (!row.Class) throw NilObjectException("No class for the control " + row.Name);
    window.AddControl(row.Name, row.Class(window));
    // The lookup by name finds the control that AddControl has just registered.
    if (!SetDesign<PushButton, Label, Oval, Rectangle, Line, ComboBox, Timer, ShellControl>(
            Fetched(window, row.Name), row)) {
      throw NilObjectException("No design-time properties for the control " + row.Name);
    }
    // Binding comes after the properties are set; Bind throws NilObjectException when the window
    // or control is not of the handler's classes.
    if (row.Handler) row.Handler.Bind(window, Fetched(window, row.Name));
  }
}

DesignParts SplitBefore(std::span<const ControlDesign> rows, std::string_view firstOfSecond) {
  const auto first = std::find_if(rows.begin(), rows.end(), [&](const ControlDesign& row) {
    return row.Name == firstOfSecond;
  });
  // Only the first row with the name counts. With rows A, B, C and "B", First is [A] and Second is
  // [B, C]; naming A gives an empty First.
  if (first == rows.end()) {
    throw NilObjectException("No control " + std::string(firstOfSecond) + " in the table");
  }
  const auto at = static_cast<std::size_t>(first - rows.begin());
  return {.First = rows.first(at), .Second = rows.subspan(at)};
}

}  // namespace fw
