/*
 * Keeps GTK's start-up state and the one current application, and runs the program. Run sets GTK
 * up through InitGui, raises the application's Open event and then the default-window maker as
 * nested handlers, and spins a main loop that the last-window-closed handler quits. HiDPI and
 * CurrentApplication are function-local statics, so they exist at first use. SetHiDPI has effect
 * only when called before InitGui's first successful call.
 */
#include "framework/application.h"

#include <glib.h>
#include <glibmm/main.h>
#include <gtkmm/main.h>

#include "framework/events.h"
#include "framework/internal.h"
#include "framework/window.h"

namespace fw {

namespace {

bool& HiDPI() {
  static bool on = true;
  return on;
}

Application*& CurrentApplication() {
  static Application* current = nullptr;
  return current;
}

}  // namespace

bool InitGui() {
  static bool ready = false;
  // Only a successful start sets ready, so after a failed gtk_init_check a later call tries again.
  if (ready) return true;
  // Without high-resolution support every window is drawn at scale 1.
  if (!HiDPI()) g_setenv("GDK_SCALE", "1", TRUE);
  if (!gtk_init_check(nullptr, nullptr)) return false;
  Gtk::Main::init_gtkmm_internals();
  ready = true;
  return true;
}

Application::Application() {
  CurrentApplication() = this;
}

Application::~Application() {
  // A newer application made after this one has become current; destroying this older one leaves
  // the newer one in place.
  if (CurrentApplication() == this) CurrentApplication() = nullptr;
}

Application* Application::Current() {
  return CurrentApplication();
}

void Application::SetVersion(int major, int minor, int bug, int stage, int nonRelease,
                             std::string shortVersion, std::string longVersion,
                             std::string packageInfo) {
  major_ = major;
  minor_ = minor;
  bug_ = bug;
  stage_ = stage;
  nonRelease_ = nonRelease;
  shortVersion_ = std::move(shortVersion);
  longVersion_ = std::move(longVersion);
  packageInfo_ = std::move(packageInfo);
}

std::string Application::Version() const {
  if (!shortVersion_.empty()) return shortVersion_;
  // With SetVersion(2, 1, 3, ...) and no short version this gives "2.1.3"; stage and nonRelease
  // take no part.
  return std::to_string(major_) + "." + std::to_string(minor_) + "." + std::to_string(bug_);
}

void Application::SetHiDPI(bool on) {
  HiDPI() = on;
}

int Application::Run(const std::function<void()>& makeDefaultWindow) {
  if (!InitGui()) {
    internal::ReportToStderr("cannot open the display");
    return 1;
  }
  if (IsEventImplemented("Open")) RunHandler(EventSource::Nested, [this] { Event_Open(); });
  RunHandler(EventSource::Nested, makeDefaultWindow);
  // The run lasts as long as a window is open; nothing else ends it.
  if (OpenWindowCount() > 0) {
    const Glib::RefPtr<Glib::MainLoop> loop = Glib::MainLoop::create(false);
    SetLastWindowClosedHandler([loop] { loop->quit(); });
    loop->run();
    // Cleared so that a window closing after the run calls no handler that holds this loop.
    SetLastWindowClosedHandler(nullptr);
  }
  internal::ReleaseClosedWindows();
  return 0;
}

}  // namespace fw
