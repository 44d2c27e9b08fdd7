/*
 * Asks for confirmation before an action. ConfirmTime shows the notice for that action, then asks
 * through yesnodialog whether the current time is correct, and only the Proceed button counts as
 * yes.
 */
#include "core/globalproperties.h"
#include "framework/date_time.h"
#include "framework/dialogs.h"
#include "framework/text.h"

namespace globalproperties {

// Maps the pressed button to a code: "P" for Proceed, "C" for Cancel, and the empty string for the
// hidden alternate button or for no button.
std::string yesnodialog(const std::string& message, const std::string& explanation) {
  fw::MessageDialog dialog;
  dialog.IconType = 1;
  dialog.ActionButton.Caption = "Proceed";
  dialog.CancelButton.Visible = true;
  dialog.AlternateActionButton.Visible = false;
  dialog.AlternateActionButton.Caption = "Don't Save";
  dialog.Message = message;
  dialog.Explanation = explanation;

  const fw::MessageDialogButton* pressed = dialog.ShowModal();
  if (pressed == &dialog.ActionButton) return "P";
  if (pressed == &dialog.AlternateActionButton) return "";
  if (pressed == &dialog.CancelButton) return "C";
  return "";
}

namespace {

// A value outside the three cases gives the empty notice.
const char* NoticeText(TimeNotice notice) {
  switch (notice) {
    case TimeNotice::GpsTimeInstall:
      return "Before Enabling GPS Time verify that your time is correct also.  If it is not, "
             "please reboot once you are connected to the internet.";
    case TimeNotice::PowerSwitchInstall:
      return "Before Enabling Mausberry, make sure you're **connected to the internet**.  Verify "
             "that your time is correct also.  If it is not, please reboot once you are connected "
             "to the internet.";
    case TimeNotice::UpdateCheck:
      return "Before checking for updates, verify that your time is correct also.  If it is not, "
             "please reboot once you are connected to the internet.";
  }
  return "";
}

}  // namespace

bool ConfirmTime(TimeNotice notice) {
  fw::MsgBox(NoticeText(notice));
  // The time is taken once the notice has been read, not when the action began.
  const std::string now = fw::DateTime::Now().ToString(1, 1);
  // "C" or "" gives false, and the caller then stops its action.
  return fw::TextEquals(
      yesnodialog("Is the Time correct? " + now, "If not, please quit and reboot"), "P");
}

}  // namespace globalproperties
