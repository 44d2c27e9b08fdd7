// The fixture of tests that run the program's code in the simulated Pi: each
// test starts from a scenario's state, with scripted dialogs, the module state
// at its start-up values and no window open.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Pump.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/SimPi.h"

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

 private:
  ScriptedUserInterface* ui_ = nullptr;
};

// Closes every open window and lets the closing finish.
void CloseAllWindows();

}  // namespace testing_support
