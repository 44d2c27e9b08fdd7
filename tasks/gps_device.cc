// The "GPS Time" panel's "C": list the USB devices in the Select GPS window.

#include <unistd.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/globalproperties.h"
#include "core/work_files.h"
#include "dialogs/window_select_usb_gps.h"
#include "framework/files.h"
#include "framework/text.h"
#include "windows/windowKorvaneUpdater.h"

namespace {

// Adds the lines of the device list to the Select GPS window's list.
void FillDeviceList() {
  // Only the list that the scan itself wrote is read: root's own regular file.
  if (const std::optional<fw::FolderItem> item =
          fw::FolderItem::FromPath(globalproperties::workfiles::kDeviceList)) {
    if (std::unique_ptr<fw::TextInputStream> in =
            fw::TextInputStream::OpenOwned(*item, ::geteuid())) {
      in->Encoding = fw::Encodings::UTF8;
      while (!in->EndOfFile()) {
        const std::string line = in->ReadLine();
        // Input devices (keyboards, mice) are no GPS receivers.
        if (fw::IndexOf(line, "input") <= 0) {
          window_select_usb_gps::Instance()->devicelist()->AddRow(line);
        }
      }
      in->Close();
    }
  }
}

}  // namespace

void windowKorvaneUpdater::btn_configgps_Action(fw::PushButton&) {
  globalproperties::find_gps();
  globalproperties::check_status();
  window_select_usb_gps::Instance()->Show();
}

void globalproperties::find_gps() {
  // One line per USB device node with a serial: "/dev/NODE - SERIAL". The raw
  // bus nodes and devices without a serial are skipped; `exit` leaves only the
  // subshell of that device.
  const std::vector<std::string> lines = {
      "#!/bin/bash",
      "for sysdevpath in $(find /sys/bus/usb/devices/usb*/ -name dev); do",
      "(",
      "syspath=\"${sysdevpath%/dev}\"",
      "devname=\"$(udevadm info -q name -p $syspath)\"",
      "[[ \"$devname\" == \"bus/\"* ]] && exit",
      "eval \"$(udevadm info -q property --export -p $syspath)\"",
      "[[ -z \"$ID_SERIAL\" ]] && exit",
      "echo \"/dev/$devname - $ID_SERIAL\"",
      ")",
      "done",
  };
  const ScriptRun run =
      run_script(lines, {.RunCommand = workfiles::kStepScript + " >" + workfiles::kDeviceList});
  if (run.Status != 0) ShowErrorReport(run.ErrorCode);

  window_select_usb_gps::Instance()->devicelist()->RemoveAllRows();
  // The list is removed also when it could not be read; the failure is told
  // after that, as it would have been.
  std::exception_ptr readFailure;
  try {
    FillDeviceList();
  } catch (...) {
    readFailure = std::current_exception();
  }
  run.Runner->Execute("rm " + workfiles::kDeviceList);
  if (readFailure) std::rethrow_exception(readFailure);
}
