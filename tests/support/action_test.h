// The fixture of tests that run a main-window action against the simulated
// Pi: the main window is open (its opening refresh done and forgotten), the
// step scripts that runs remove are kept, and a click is delivered as the
// framework delivers one.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/events.h"
#include "tests/support/expected.h"
#include "tests/support/korvane_test.h"
#include "tests/support/step_scripts.h"
#include "windows/windowKorvaneUpdater.h"

namespace testing_support {

// What these tests compare: the messages shown, the commands run, the lines
// of a script.
using Lines = std::vector<std::string>;

class ActionTest : public KorvaneTest {
 protected:
  void SetUp() override {
    KorvaneTest::SetUp();
    KeepStepScripts();
    // Ticks refresh only where a test asks for them.
    Main()->Timer1()->SetProperties({fw::Timer::Off, 10000});
    Forget();
  }

  // The main window; made on first use, as the program makes it.
  static fw::WindowRef<windowKorvaneUpdater> Main() { return windowKorvaneUpdater::Instance(); }

  // The Pi back to the scenario, its step scripts kept from now on; the main
  // window stays open.
  static void ResetPi(const std::string& scenario = "default") {
    SimPi::Reset(scenario);
    KeepStepScripts();
  }

  // Opens the main window if needed, then forgets what was shown, run and
  // removed so far.
  void Forget() {
    OpenMain();
    ForgetStepScripts();
  }

  // Runs a handler as a click: ticks that come meanwhile are skipped.
  static void Click(const std::function<void()>& handler) {
    ASSERT_TRUE(fw::RunHandler(fw::EventSource::User, handler));
  }

  // Clicks a button of the main window, enabled or not: its bound handler
  // runs as a click's.
  static void Click(fw::PushButton* (windowKorvaneUpdater::*button)()) {
    Click([button] {
      fw::PushButton& pushed = *((*Main()).*button)();
      pushed.Action.emit(pushed);
    });
  }

  // The stubs' record without the removals of the step script.
  static std::vector<std::string> StubCommands() {
    std::vector<std::string> log = SimPi::Commands();
    std::erase_if(log, [](const std::string& c) { return c.rfind("rm ", 0) == 0; });
    return log;
  }

  // The commands up to the first probe of a status refresh.
  static std::vector<std::string> BeforeRefresh(const std::vector<std::string>& log) {
    return {log.begin(), std::find(log.begin(), log.end(), "systemctl status gpsd")};
  }

  // How many status refreshes ran: each pings once.
  static int Refreshes(const std::vector<std::string>& log) { return Pings(log); }

  // Whether a refresh ran after the action's own commands and nothing of the
  // action after it. `gates`: the internet gates the action passed, which
  // ping too.
  static bool EndsWithOneRefresh(const std::vector<std::string>& log, int gates = 0) {
    const auto first = std::find(log.begin(), log.end(), "systemctl status gpsd");
    return Refreshes(log) == 1 + gates && first != log.end() &&
           std::count(first, log.end(), "systemctl status dnsmasq") == 1 &&
           log.back() == "systemctl status dnsmasq";
  }
};

}  // namespace testing_support
