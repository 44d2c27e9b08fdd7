// The confirmation dialog and the time confirmation of the download actions.
#include <string>
#include <vector>

#include "core/globalproperties.h"
#include "framework/date_time.h"
#include "tests/support/korvane_test.h"

namespace {

using globalproperties::TimeNotice;
using globalproperties::yesnodialog;

// Adds nothing to KorvaneTest; the simulated Ui supplies the dialog answers and records the log.
class YesNoTest : public testing_support::KorvaneTest {};

// Only Proceed and Cancel give an answer, "P" and "C". Closing the dialog and pressing the third
// button both give the empty string.
TEST_F(YesNoTest, AnswerOfEachWayOut) {
  const struct {
    const char* name;
    fw::DialogAnswer pressed;
    const char* answer;
  } cases[] = {
      {.name = "Proceed", .pressed = fw::DialogAnswer::Action, .answer = "P"},
      {.name = "Cancel", .pressed = fw::DialogAnswer::Cancel, .answer = "C"},
      {.name = "closed", .pressed = fw::DialogAnswer::None, .answer = ""},
      {.name = "the third button", .pressed = fw::DialogAnswer::Alternate, .answer = ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One answer is queued per case for the dialog to take, so each case gets its own answer.
    Ui().dialogAnswers.push_back(c.pressed);
    EXPECT_EQ(yesnodialog("The message", "The explanation"), c.answer);
    const fw::MessageDialogRequest& shown = Ui().lastDialog;
    EXPECT_EQ(shown.IconType, 1);
    EXPECT_EQ(shown.Message, "The message");
    EXPECT_EQ(shown.Explanation, "The explanation");
    EXPECT_EQ(shown.ActionCaption, "Proceed");
    EXPECT_TRUE(shown.CancelVisible);
    EXPECT_FALSE(shown.AlternateVisible) << "the third button is never shown";
    // The third button still has a caption, though it is hidden.
    EXPECT_EQ(shown.AlternateCaption, "Don't Save");
  }
}

// A fixed day. Only the hour and minute vary; the other fields keep their defaults.
fw::DateTime At(int hour, int minute) {
  fw::DateTime when;
  when.Year = 2024;
  when.Month = 3;
  when.Day = 9;
  when.Hour = hour;
  when.Minute = minute;
  return when;
}

TEST_F(YesNoTest, ConfirmTimeShowsTheTimeAfterTheNotice) {
  const struct {
    TimeNotice notice;
    const char* text;
    fw::DialogAnswer pressed;
    bool confirmed;
  } cases[] = {
      {.notice = TimeNotice::GpsTimeInstall,
       .text = "Before Enabling GPS Time verify that your time is correct also.  If it is not, "
               "please reboot once you are connected to the internet.",
       .pressed = fw::DialogAnswer::Action,
       .confirmed = true},
      {.notice = TimeNotice::PowerSwitchInstall,
       .text = "Before Enabling Mausberry, make sure you're **connected to the internet**.  "
               "Verify that your time is correct also.  If it is not, please reboot once you "
               "are connected to the internet.",
       .pressed = fw::DialogAnswer::Cancel,
       .confirmed = false},
      {.notice = TimeNotice::UpdateCheck,
       .text = "Before checking for updates, verify that your time is correct also.  If it is not, "
               "please reboot once you are connected to the internet.",
       .pressed = fw::DialogAnswer::None,
       .confirmed = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The clock moves on while the user reads the notice.
    fw::DateTime now = At(9, 5);
    // The clock reads now by reference, so the hook below can move it forward.
    fw::DateTime::SetClockForTesting([&] { return now; });
    // The clock jumps from 9:05 to 9:47 once the notice is shown. The dialog is expected to show
    // 9:47, which proves the time is read after the notice, not before it.
    Ui().whileOpen = [&](const std::string& entry) {
      if (entry.rfind("MsgBox: ", 0) == 0) now = At(9, 47);
    };
    Ui().shown.clear();
    Ui().dialogAnswers.push_back(c.pressed);

    // Only Proceed confirms; Cancel and closing the dialog both give false.
    EXPECT_EQ(globalproperties::ConfirmTime(c.notice), c.confirmed);
    EXPECT_EQ(Ui().shown,
              (std::vector<std::string>{std::string("MsgBox: ") + c.text,
                                        "Dialog: Is the Time correct? " + At(9, 47).ToString(1, 1) +
                                            " | If not, please quit and reboot"}));
  }
}

}  // namespace
