// A /tmp of the process's own: a mount namespace in which a folder that only
// root can reach from outside is bound over /tmp. Files the process and what
// it starts make under /tmp are then out of every other user's reach, whatever
// they leave in the real /tmp, and they outlive the process (until the folder
// is emptied, as /run is at boot).
#pragma once

#include <optional>
#include <string>

namespace fw {

// Makes the process's private /tmp from `folder` (an absolute path, for
// example /var/run/NAME/tmp):
// - the folder's parent and the folder are made when missing; each must be a
//   real folder (never a link) of this process's user, and every folder above
//   them root's and writable by nobody else. The parent gets mode 0700, which
//   keeps everyone else out; the folder itself gets 1777, as /tmp has, so
//   that tools the process starts under other users (package managers drop to
//   one) can still make their temporary files.
// - the process gets a mount namespace of its own, with private propagation
//   ("/" made MS_REC|MS_PRIVATE), so that its mounts never reach the rest of
//   the system; then the folder is bound over /tmp.
// - what the desktop needs from the real /tmp is bound back at its own path:
//   /tmp/.X11-unix, /tmp/.ICE-unix, and the X authority file ($XAUTHORITY)
//   when it lies under /tmp. Editors and browsers started later reach the
//   same display. One that cannot be bound back is reported on standard
//   error.
// The namespace is the calling thread's: call this before any other thread
// starts. Needs root (CAP_SYS_ADMIN). Nothing when done; otherwise why not,
// and then the process's mounts are as they were.
std::optional<std::string> MakePrivateTmp(const std::string& folder);

}  // namespace fw
