// A /tmp of the process's own: a mount namespace in which a folder that only
// root can reach from outside is bound over /tmp. Files the process and what
// it starts make under /tmp are then out of every other user's reach, whatever
// they leave in the real /tmp. They outlive the process, and are removed by
// the first process that uses the folder after the machine has restarted, as
// /tmp is emptied at boot.
#pragma once

#include <functional>
#include <string>

namespace fw {

enum class PrivateTmpState {
  Made,    // the process's /tmp is the folder
  InUse,   // another process uses the folder: nothing was changed
  Failed,  // see `why`; the process's mounts are as they were
};

struct PrivateTmpResult {
  PrivateTmpState state = PrivateTmpState::Failed;
  std::string why;
};

// Makes the process's private /tmp from `folder` (an absolute path, for
// example /var/lib/NAME/tmp):
// - the folder's parent is made when missing: a real folder (never a link) of
//   this process's user, and every folder above it root's and writable by
//   nobody else. It gets mode 0700, which keeps everyone else out.
// - one process at a time: the parent's file "lock" is locked (flock) for the
//   life of the process. When another process holds it, nothing more is done
//   (InUse).
// - the folder is made when missing, a real folder of this process's user
//   with mode 1777, as /tmp has, so that tools the process starts under other
//   users (package managers drop to one) can still make their temporary files.
// - the boot id (/proc/sys/kernel/random/boot_id) is recorded in the parent's
//   file "boot_id"; when the recorded one is another (or none), the machine
//   has restarted since the folder was last used and the folder is emptied
//   first, never following a link and never entering another mount (see
//   EmptyFolder). One that cannot be emptied (a mount in it, folders nested
//   too deep) is moved aside whole, to "discarded-" and six characters in the
//   parent, and a new folder takes its place; the reason is reported on
//   standard error. What was moved aside is removed at the next emptying, as
//   far as it can be. Failed only when the folder can be neither emptied nor
//   moved aside.
// - the process gets a mount namespace of its own in which "/" is made a
//   recursive slave (MS_REC|MS_SLAVE): the rest of the system's later mounts
//   and unmounts (a USB stick) reach it, its own never leave it. Then the
//   folder is bound over /tmp.
// - what the desktop needs from the real /tmp is bound back at its own path:
//   the folders /tmp/.X11-unix and /tmp/.ICE-unix; the X authority file
//   ($XAUTHORITY) and the session bus's socket ($DBUS_SESSION_BUS_ADDRESS,
//   unix:path=...) when they lie under /tmp. Editors and browsers started
//   later reach the same display and bus. Such a file is bound back only when
//   it is reached without following a link at any step, is a regular file
//   with one link (the authority file) or a socket (the bus), is owned by
//   root or by the user who asked for root rights (sudo's SUDO_UID, else
//   pkexec's PKEXEC_UID), and its first name below /tmp is no name of the
//   process's own (`isOwnName`, its work files). One that is not bound back
//   is reported on standard error.
// The namespace is the calling thread's: call this before any other thread
// starts. Needs root (CAP_SYS_ADMIN).
PrivateTmpResult MakePrivateTmp(const std::string& folder,
                                const std::function<bool(const std::string&)>& isOwnName);

}  // namespace fw
