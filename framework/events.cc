/*
 * Keeps one depth counter for the GUI thread. Each BusyScope adds one for its lifetime, and
 * RunHandler wraps every delivered handler in one. When the counter falls back to zero,
 * internal::HandlersDone is called. An exception that escapes a handler is caught, reported on
 * standard error and in an error box, and never leaves RunHandler.
 */
#include "framework/events.h"

#include <glibmm/error.h>
#include <glibmm/exception.h>

#include <exception>
#include <string>

#include "framework/dialogs.h"
#include "framework/exceptions.h"
#include "framework/internal.h"

namespace fw {

namespace {

// How many handlers (and busy spells) are under way on the GUI thread.
int& Depth() {
  static int depth = 0;
  return depth;
}

// Tells the user, and standard error, about an exception that ended a handler.
void ReportUnhandled(const std::string& kind, const std::string& message) {
  std::string text = "An exception of class " + kind + " was not handled";
  text += message.empty() ? std::string(".") : ": " + message;
  internal::ReportToStderr(text);
  try {
    // Showing the box may itself throw; the report then stays on standard error only.
    MessageBox(text);
  } catch (...) {
    internal::ReportToStderr("The report of that exception could not be shown.");
  }
}

}  // namespace

BusyScope::BusyScope() {
  ++Depth();
}
BusyScope::~BusyScope() {
  if (--Depth() == 0) internal::HandlersDone();
}

bool HandlerRunning() {
  return Depth() > 0;
}

bool RunHandler(EventSource source, const std::function<void()>& handler) {
  // A nested event runs even inside a handler. A refused event gives false without running.
  if (source != EventSource::Nested && HandlerRunning()) return false;
  BusyScope running;
  // RuntimeException is caught before std::exception, from which it derives, so that its Kind is
  // kept.
  try {
    handler();
  } catch (const RuntimeException& e) {
    ReportUnhandled(e.Kind(), e.what());
  } catch (const std::exception& e) {
    ReportUnhandled("std::exception", e.what());
  } catch (const Glib::Exception& e) {
    ReportUnhandled("Glib::Error", e.what());
  } catch (...) {
    ReportUnhandled("unknown", "");
  }
  return true;
}

namespace internal {

void ReportToStderr(const std::string& text) {
  const char* name = g_get_prgname();
  g_printerr("%s: %s\n", name ? name : "program", text.c_str());
}

}  // namespace internal

}  // namespace fw
