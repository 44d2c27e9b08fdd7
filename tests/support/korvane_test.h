// The fixture of tests that run the program's code in the simulated Pi: each
// test starts from a scenario's state, with scripted dialogs, the module state
// at its start-up values and no window open.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/date_time.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_user_interface.h"
#include "tests/support/sim_pi.h"

class windowKorvaneUpdater;

namespace testing_support {

class KorvaneTest : public ::testing::Test {
 protected:
  // The scenario each test starts from.
  virtual std::string Scenario() const { return "default"; }

  void SetUp() override;
  void TearDown() override;

  // Everything the dialogs showed so far, in order.
  const std::vector<std::string>& Shown() const { return ui_->shown; }
  ScriptedUserInterface& Ui() { return *ui_; }

  // The program's clock stands at `at` until the test ends.
  static void FixClock(const fw::DateTime& at);

  // The main window, made on first use as the program makes it (its opening
  // refresh included), with what was shown and run so far forgotten.
  windowKorvaneUpdater& OpenMain();
  // A fresh start within a test: every window closed, the Pi back to the
  // scenario, `prepare` run on it, the module state at its start-up values;
  // then OpenMain.
  windowKorvaneUpdater& FreshMain(const std::string& scenario = "default",
                                  const std::function<void()>& prepare = {});

 private:
  ScriptedUserInterface* ui_ = nullptr;
};

// Closes every open window and lets the closing finish.
void CloseAllWindows();

}  // namespace testing_support
