// The pending choice: the two-line configuration script "/tmp/2.sh" that the
// Select GPS and Select Shutdown Delay windows stage and that the next GPS-time
// enable or power-switch install runs as root, possibly in a later run of the
// program. Its edit lines are built here, and here the enables check what
// stands at "/tmp/2.sh" before they run it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace globalproperties {

inline constexpr const char* kStagedInterpreterLine = "#!/bin/bash";

// Shown when something other than a choice of the two selection windows stood
// at "/tmp/2.sh": it was removed without being run.
inline constexpr const char* kPendingChoiceDiscarded =
    "The pending GPS device or shutdown delay choice was discarded: choose it again.";

// Whether a device text can stand between the double quotes of gpsd's
// `DEVICES=` assignment. gpsd's defaults file is sourced by a shell, so a line
// break, NUL, a double quote, "$", a backtick or a backslash would become shell
// code there; other control characters are refused too.
bool IsStageableDevice(const std::string& device);

// The GPS edit line that puts the device text between the double quotes of
// `DEVICES=` in "/etc/default/gpsd" and does nothing else: the text is escaped
// for the sed replacement ("/", "&", "\") and for the single-quoted shell word
// ("'"). A device path like /dev/ttyACM0 gives
//   sed -i -r 's/DEVICES=.*/DEVICES="\/dev\/ttyACM0"/g' /etc/default/gpsd
// Nothing when the text cannot be staged (IsStageableDevice).
std::optional<std::string> GpsDeviceEditLine(const std::string& device);

// The escaped form of a device text as it stands in the GPS edit line.
std::string EscapeDeviceForEdit(const std::string& device);

// The delay edit line for a shutdown delay in whole minutes (0 or more):
//   sed -i -r 's/delay=.*/delay=3/g' /etc/switch.sh
std::string DelayEditLine(std::int32_t minutes);

// Whether the text is exactly what one of the two selection windows stages:
// the interpreter line and one GPS or delay edit line, each ending in a line
// feed, and nothing else.
bool IsStagedChoice(const std::string& content);

enum class PendingChoice {
  None,       // nothing stands at "/tmp/2.sh"
  Ready,      // the program's own staged choice: safe to run as root
  Discarded,  // something else stood there; it was removed and the user told
};

// Looks at "/tmp/2.sh" on an open descriptor (never following a link, never
// blocking): it is Ready only as a regular file of this program's user (root)
// with one link, writable by nobody else, holding a staged choice
// (IsStagedChoice). Anything else is removed unrun and the user sees
// kPendingChoiceDiscarded. No other user can reach the program's /tmp (see
// core/work_files.h), so what was checked is what runs. IOException when the
// program has no private /tmp.
PendingChoice DiscardForeignPendingChoice();

// Takes the pending choice into a run (DiscardForeignPendingChoice first): the
// given follow-up commands, which run it, when it is Ready; none when nothing
// is pending or it was discarded, so that the status is then that of the step
// script's removal.
std::vector<std::string> TakePendingChoice(const std::vector<std::string>& followUps);

}  // namespace globalproperties
