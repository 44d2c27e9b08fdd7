// The application object: raises Open once, makes the default window and runs
// the event loop until the last window has closed. The program never quits by
// itself.
#pragma once

#include <functional>
#include <string>

namespace fw {

// Sets GTK up; safe to call more than once. False when there is no display.
bool InitGui();

class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  virtual std::string ClassName() const = 0;
  // Whether the class handles the named event with a handler of its own.
  virtual bool IsEventImplemented(const std::string& eventName) = 0;

  void SetVersion(int major, int minor, int bug, int stage, int nonRelease,
                  std::string shortVersion = "", std::string longVersion = "",
                  std::string packageInfo = "");
  std::string Version() const;

  // High-resolution support; on by default. Takes effect when GTK starts.
  static void SetHiDPI(bool on);

  // Starts the GUI, raises Open, then makes the default window and runs the
  // event loop until the last window has closed. Gives the exit status.
  int Run(const std::function<void()>& makeDefaultWindow);

  static Application* Current();

 protected:
  // The application's Open event; raised once, only when IsEventImplemented.
  virtual void Event_Open() {}

 private:
  int major_ = 0, minor_ = 0, bug_ = 0, stage_ = 0, nonRelease_ = 0;
  std::string shortVersion_, longVersion_, packageInfo_;
};

}  // namespace fw
