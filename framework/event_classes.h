// The program's window and application classes, each registered with the
// events that the class itself handles: an event counts as handled when the
// class overrides the event's method, so that an override can never be left
// out of the registration and silently never run. Whether an event runs is
// still asked of the register, through IsEventImplemented.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "framework/application.h"
#include "framework/window.h"

namespace fw {

// A window class D, registered and found under D::kQualifiedClassName. It
// handles Layout and CreateControls, which build every window, and Open when D
// overrides Event_Open (publicly).
template <class D>
class WindowClass : public Window {
 public:
  // Registers D with the events it handles; later calls do nothing.
  static void RegisterClass() { fw::RegisterClass(D::kQualifiedClassName, HandledEvents()); }
  static std::vector<std::string> HandledEvents() {
    std::vector<std::string> events = {"Layout", "CreateControls"};
    if (!std::is_same_v<decltype(&D::Event_Open), decltype(&WindowClass::Event_Open)>) {
      events.push_back("Open");
    }
    return events;
  }
  // The open window of D, or a new one, registering D first; never shows it.
  static WindowRef<D> Instance() {
    RegisterClass();
    return ImplicitInstance<D>();
  }

  std::string QualifiedClassName() const override { return D::kQualifiedClassName; }
  bool IsEventImplemented(const std::string& eventName) override {
    return RuntimeIsEventHandled(this, D::kQualifiedClassName, eventName, true);
  }
};

// A window class D whose controls are made in the designer's parts: its
// CreateControls0, then its CreateControls1 when it has one. D befriends its
// DesignedWindowClass, which calls them.
template <class D>
class DesignedWindowClass : public WindowClass<D> {
 protected:
  void CreateControls() override {
    D& self = static_cast<D&>(*this);
    self.CreateControls0();
    if constexpr (requires(D & d) { d.CreateControls1(); }) self.CreateControls1();
  }
};

// An application class D, registered under D::kClassName. It handles Open
// when D overrides Event_Open (publicly).
template <class D>
class ApplicationClass : public Application {
 public:
  // Registers D with the events it handles; later calls do nothing.
  static void RegisterClass() { fw::RegisterClass(D::kClassName, HandledEvents()); }
  static std::vector<std::string> HandledEvents() {
    if (std::is_same_v<decltype(&D::Event_Open), decltype(&ApplicationClass::Event_Open)>) {
      return {};
    }
    return {"Open"};
  }

  std::string ClassName() const override { return D::kClassName; }
  bool IsEventImplemented(const std::string& eventName) override {
    return RuntimeIsEventHandled(this, D::kClassName, eventName, true);
  }
};

}  // namespace fw
