#!/bin/bash
# The real program keeps its work files in a /tmp of its own, driven from
# outside as a person would, in the simulated Pi's default scenario:
# - another user keeps planting links to a root-only canary, FIFOs and files
#   of their own at the work paths in the shared /tmp while the program
#   refreshes and enables GPS time: the canary never changes, nothing hangs,
#   no box appears but the enable's own, the lamps are right;
# - the private /tmp is a folder on disk (/var/lib), not in RAM; a mount made
#   after start (a USB stick) reaches the program, and so does its unmount;
# - a delay staged in one run is applied by the GPS-time enable of the next;
#   the editor, the browser and the network client still start; a second copy
#   says so in one box and ends, and the first keeps its files; after a
#   restart the private /tmp starts empty, also when the last boot left a deep
#   tree or a mount in it (the mount keeps its files);
# - an X authority file or a session bus under /tmp stays reachable, but never
#   through a link, at a work file's name or as another user's file;
# - without the rights to make its /tmp the program opens, says why in one
#   box and runs no script.
# Run by CTest inside sim/run and tests/with-xvfb.
set -u
program=$1
work=$(mktemp -d -p /run)
private=/var/lib/korvane-updater/tmp
var_lib=${private%/tmp}
log=/run/sim/commands.log
canary=/etc/korvane-canary
attacker=
pid=
# Unmounts what the test mounted in the program's folders.
unmount_ours() { findmnt -l -n -o TARGET | grep "^$var_lib/" | sort -r | xargs -r -n 1 umount; }
cleanup() {
    [ -n "$attacker" ] && kill "$attacker" 2> /dev/null
    [ -n "$pid" ] && kill "$pid" 2> /dev/null
    unmount_ours
    rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tests/support/check.sh
source "$(dirname "$0")/support/check.sh"
# shellcheck source=tests/support/program.sh
source "$(dirname "$0")/support/program.sh"
pixel() { convert "$work/shot.png" -format "%[pixel:p{$1,$2}]" info:; }
lamps() { echo "$(pixel 34 71) $(pixel 346 71) $(pixel 52 187) $(pixel 52 276)"; }
lamps_are() {
    import -window "$window" "$work/shot.png"
    [ "$(lamps)" = "$1" ]
}
green=srgb\(0,255,128\) red=srgb\(255,0,0\)

# As on a Pi that systemd has booted, the mounts are shared: what the program
# mounts over its /tmp must still not reach anyone else's.
mount --make-rshared /

# --- Another user plants things at the work paths while the program runs ----
echo "canary" > "$canary"
chmod 600 "$canary"
# shellcheck disable=SC2016  # the loop's own variables
setpriv --reuid=nobody --regid=nogroup --clear-groups bash -c '
  rounds=0
  while :; do
    for name in 1.sh 2.sh x.txt x1.txt devicelist.txt apd pwd update_korvane_new.sh; do
      rm -rf "/tmp/$name"
      case $((rounds % 3)) in
        0) ln -s "$1" "/tmp/$name" ;;
        1) mkfifo -m 666 "/tmp/$name" ;;
        2) echo ENABLED >"/tmp/$name"; chmod 666 "/tmp/$name" ;;
      esac
    done
    rounds=$((rounds + 1))
    echo "$rounds" >/tmp/attacker-rounds
  done' attacker "$canary" &
attacker=$!

start
check "main window shown" yes "$([ -n "$window" ] && echo yes || echo no)"
check "the program's /tmp is the folder on /var/lib" "$(stat -c %d:%i "$private") /var/lib" \
    "$(stat -c %d:%i "/proc/$pid/root/tmp") $(findmnt -n -o TARGET -T "$private")"
check "nothing under /run" no "$([ -e /run/korvane-updater ] && echo yes || echo no)"
# A USB stick inserted after start, then ejected.
mkdir /home/pi/stick
mount -t tmpfs stick /home/pi/stick
echo "on the stick" > /home/pi/stick/file
check "a later mount reaches the program" "on the stick" \
    "$(cat "/proc/$pid/root/home/pi/stick/file" 2>&1)"
umount /home/pi/stick
check "and so does its unmount" no \
    "$([ -e "/proc/$pid/root/home/pi/stick/file" ] && echo yes || echo no)"
until_true refreshed_beyond 0
# Help opens the browser and refreshes; it shows no box when the internet is up.
browsers() { grep -c '^xdg-open ' "$log"; }
browsed() { [ "$(browsers)" -ge "$1" ]; }
helps=100
for i in $(seq "$helps"); do
    before=$(refreshes)
    press 100 401 browsed "$i" || break
    until_true refreshed_beyond "$before" || break
    check "no box after Help $i" 1 "$(window_count)"
done
check "the browser opened with each Help" yes "$(browsed "$helps" && echo yes || echo no)"
check "a refresh after each Help" yes "$([ "$(refreshes)" -gt "$helps" ] && echo yes || echo no)"
check "lamps: GPS, Mausberry, networking, direct" "$red $green $green $red" \
    "$(
        until_true lamps_are "$red $green $green $red"
        lamps
    )"
# GPS Enable: gpsd is installed and stopped, so it is started again.
before=$(refreshes)
press 140 47 has_windows 2
check "GPS Time Enabled box dismissed" yes "$(dismiss_box && echo yes || echo no)"
until_true refreshed_beyond "$before"
check "lamps after the enable" "$green $green $green $red" \
    "$(
        until_true lamps_are "$green $green $green $red"
        lamps
    )"
check "gpsd started" running "$(cat /run/sim/services/gpsd)"
quit
kill "$attacker"
wait "$attacker" 2> /dev/null
attacker=
rounds=$(cat /tmp/attacker-rounds)
echo "attacker: $rounds rounds over $(refreshes) refreshes and one enable"
check "the attacker planted meanwhile" yes "$([ "$rounds" -gt 1 ] && echo yes || echo no)"
check "the canary never changed" "canary root 600 1" \
    "$(cat "$canary") $(stat -c '%U %a %h' "$canary")"
check "the private /tmp is root's alone" "root 700" "$(stat -c '%U %a' "${private%/tmp}")"
check "another user cannot look in" no \
    "$(setpriv --reuid=nobody --regid=nogroup --clear-groups ls "$private" > /dev/null 2>&1 &&
        echo yes || echo no)"

# --- A choice staged in one run is applied by the next run's enable ---------
sim_ctl=${SIM_CTL:?}
"$sim_ctl" reset > /dev/null
"$sim_ctl" internet down
: > "$work/stderr"
echo "xauth" > /tmp/xauth-test
XAUTHORITY=/tmp/xauth-test start env
until_true refreshed_beyond 0
check "the X socket folder is the shared one" "$(stat -c %d:%i /tmp/.X11-unix)" \
    "$(stat -c %d:%i "/proc/$pid/root/tmp/.X11-unix")"
check "the X authority file is reachable" xauth "$(cat "/proc/$pid/root/tmp/xauth-test")"
# Config of the shutdown delay: the selection window, 3 typed into its box.
press 577 70 xdotool search --onlyvisible --name '^Select Shutdown Delay$' > /dev/null
select=$(timeout 20 xdotool search --sync --onlyvisible --name '^Select Shutdown Delay$' |
    head -n 1)
xdotool mousemove --window "$select" 200 31 click 1 key ctrl+a type 3
xdotool mousemove --window "$select" 274 58 click 1
until_true test -e "$private/2.sh"
check "the delay is staged in the private /tmp" \
    "#!/bin/bash|sed -i -r 's/delay=.*/delay=3/g' /etc/switch.sh|" \
    "$(tr '\n' '|' < "/proc/$pid/root/tmp/2.sh")"
check "nothing is staged in the shared /tmp" no "$([ -e /tmp/2.sh ] && echo yes || echo no)"
# The editor and the network client.
press 157 343 has_windows 2
dismiss_box
until_true grep -q '^leafpad /etc/hostapd/hostapd.conf' "$log"
check "the editor started" 1 "$(grep -c '^leafpad /etc/hostapd/hostapd.conf' "$log")"
press 157 163 has_windows 2
dismiss_box
dismiss_box
check "the network client started" 1 "$(grep -c '^wicd-client' "$log")"
# A second copy while this one downloads into a per-run folder.
mkdir "$private/korvane-Xy12Ab"
touch "$private/korvane-Xy12Ab/chrony.conf"
first=$pid
start
check "a second copy shows one box and no main window" "1 $first" \
    "$(
        until_true has_windows 1
        echo "$(window_count) $(xdotool search --onlyvisible --name '^Korvane by Quelm Updater$' \
            getwindowpid %@ | sort -u | tr '\n' ' ')" | sed 's/ $//'
    )"
xdotool windowfocus --sync "$(windows)" key Return
check "and ends when it is dismissed" yes "$(until_true ended && echo yes || echo no)"
wait "$pid"
pid=$first
window=$(xdotool search --onlyvisible --pid "$pid" --name '^Korvane by Quelm Updater$' | head -n 1)
check "the first copy keeps its files" yes \
    "$([ -e "$private/korvane-Xy12Ab/chrony.conf" ] && [ -e "$private/2.sh" ] && echo yes || echo no)"
quit

"$sim_ctl" internet up
"$sim_ctl" log clear
start
check "a killed run's folder is removed at start" no \
    "$(until_true test ! -e "$private/korvane-Xy12Ab" && echo no || echo yes)"
until_true refreshed_beyond 0
press 140 47 has_windows 2
check "GPS Time Enabled box dismissed" yes "$(dismiss_box && echo yes || echo no)"
check "the next run's enable applied the delay" "delay=3" "$(grep -o 'delay=.*' /etc/switch.sh)"
check "the staged choice is gone" no "$([ -e "$private/2.sh" ] && echo yes || echo no)"
quit

# --- After a restart the private /tmp starts empty --------------------------
echo "#!/bin/bash" > "$private/2.sh"
"$sim_ctl" restart
start
check "a file of the last boot is gone" no "$([ -e "$private/2.sh" ] && echo yes || echo no)"
kill "$pid"
wait "$pid"
# What a root-run script may leave that is no plain file: a deep tree, and a
# file system mounted inside from outside. Each start after the restart, and
# the one after it, runs its scripts with none of it in its /tmp; the mount
# keeps its file.
deep_tree() {
    local deepest
    deepest=$private/$(printf 'd/%.0s' $(seq 140))
    mkdir -p "$deepest"
    touch "$deepest/f"
}
mounted() {
    mkdir "$private/m"
    mount -t tmpfs m "$private/m"
    echo "on the mount" > "$private/m/file"
}
left() {
    find "/proc/$pid/root/tmp/" -mindepth 1 -maxdepth 1 \( -name d -o -name m -o -name 2.sh \) |
        wc -l
}
for leave in deep_tree mounted; do
    "$leave"
    echo "#!/bin/bash" > "$private/2.sh"
    "$sim_ctl" restart
    for run in "after the restart" "the next"; do
        "$sim_ctl" log clear
        start
        check "$leave, $run start: scripts run, no box, nothing left" "yes 1 0" \
            "$(until_true refreshed_beyond 0 && echo yes || echo no) $(window_count) $(left)"
        kill "$pid"
        wait "$pid"
    done
done
check "the mount's file is untouched" "on the mount" "$(cat "$var_lib"/discarded-*/m/file 2>&1)"
unmount_ours
rm -rf "$private/d" "$private/m" # only when the program left them
"$sim_ctl" restart
start
check "what was moved aside is gone after the next restart" "boot_id lock tmp " \
    "$(find "$var_lib" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ')"
kill "$pid"
wait "$pid"

# --- What of the shared /tmp is bound back, and what never is ---------------
as_other() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
rm -rf /tmp/a /tmp/x.txt /tmp/xauth-other /tmp/xauth-root /tmp/xauth-link
as_other ln -s /etc /tmp/a
echo "ENABLED" > /tmp/x.txt
echo "root" > /tmp/xauth-root
ln /tmp/xauth-root /tmp/xauth-link
as_other sh -c 'echo "other" > /tmp/xauth-other'
# kept DESCRIPTION EXPECTED PATH ENV...: whether the program started with ENV
# sees the shared /tmp's PATH (the same file) in its own /tmp.
kept() {
    local description=$1 expected=$2 path=$3
    shift 3
    start env "$@"
    until_true refreshed_beyond 0
    check "$description" "$expected" \
        "$([ "$(stat -L -c %d:%i "$path")" = "$(stat -c %d:%i "/proc/$pid/root$path" 2>&1)" ] &&
            echo kept || echo not)"
    kill "$pid"
    wait "$pid"
}
kept "X authority through a link" not /tmp/a/shadow XAUTHORITY=/tmp/a/shadow
kept "X authority at a work file's name" not /tmp/x.txt XAUTHORITY=/tmp/x.txt
check "the shared file at that name untouched" ENABLED "$(cat /tmp/x.txt)"
kept "X authority with a second link" not /tmp/xauth-link XAUTHORITY=/tmp/xauth-link
kept "another user's X authority" not /tmp/xauth-other XAUTHORITY=/tmp/xauth-other
kept "the X authority of the user who asked for root" kept /tmp/xauth-other \
    XAUTHORITY=/tmp/xauth-other SUDO_UID=65534
# A session bus whose socket lies in /tmp, as dbus-run-session makes it.
dbus-daemon --session --fork --print-address=3 --print-pid=4 3> "$work/bus" 4> "$work/bus-pid"
bus=$(head -n 1 "$work/bus")
start env DBUS_SESSION_BUS_ADDRESS="$bus"
check "the session bus in /tmp is reachable" yes \
    "$(DBUS_SESSION_BUS_ADDRESS=$bus nsenter --target "$pid" --mount dbus-send --session \
        --dest=org.freedesktop.DBus --print-reply / org.freedesktop.DBus.GetId > /dev/null &&
        echo yes || echo no)"
kill "$pid" "$(cat "$work/bus-pid")"
wait "$pid"
pid=

# --- No private /tmp: one box, no script ------------------------------------
"$sim_ctl" log clear
start setpriv --bounding-set=-sys_admin --inh-caps=-sys_admin
check "one box at start" yes "$(dismiss_box && echo yes || echo no)"
check "no script ran" "" "$(cat "$log")"
check "no step script" no "$([ -e /tmp/1.sh ] && echo yes || echo no)"
check "lamps untouched" "srgb(255,255,255) srgb(255,255,255)" \
    "$(
        import -window "$window" "$work/shot.png"
        echo "$(pixel 34 71) $(pixel 346 71)"
    )"
quit

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
