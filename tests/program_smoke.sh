#!/bin/bash
# The real program, started as a person starts it, in the simulated Pi's
# default scenario: the first refresh probes the system, the lamps show what it
# found, and a click on Quit ends the run. Run by CTest inside sim/run and
# tests/with-xvfb.
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/support/check.sh
source "$(dirname "$0")/support/check.sh"

"$program" 2> "$work/stderr" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Korvane by Quelm Updater$' | head -n 1)
check "main window shown" yes "$([ -n "$window" ] && echo yes || echo no)"

# The first refresh ends with the direct-connection probe; its probes are
# counted before a timer tick could start another refresh.
for _ in $(seq 200); do
    grep -q 'systemctl status dnsmasq' /run/sim/commands.log && break
    sleep 0.05
done
probes=$(grep -c -E '^(systemctl status (gpsd|hostapd|dnsmasq)|ping )' /run/sim/commands.log)
check "one refresh's probes" 5 "$probes"

# Lamp centres: GPS (gpsd installed and stopped), Mausberry (switch script
# live), networking (internet up), direct connection (hotspot down). The lamps
# are painted when the window next draws: look until they show, or give up.
pixel() { convert "$work/shot.png" -format "%[pixel:p{$1,$2}]" info:; }
lamps() { echo "$(pixel 34 71) $(pixel 346 71) $(pixel 52 187) $(pixel 52 276)"; }
expected="srgb(255,0,0) srgb(0,255,128) srgb(0,255,128) srgb(255,0,0)"
for _ in $(seq 100); do
    import -window "$window" "$work/shot.png"
    [ "$(lamps)" = "$expected" ] && break
    sleep 0.1
done
check "lamps: GPS, Mausberry, networking, direct" "$expected" "$(lamps)"

# Quit: the middle of the Quit button at (475, 385), 149 x 33.
xdotool mousemove --window "$window" --sync 549 401 click 1
status=timeout
for _ in $(seq 200); do
    if ! kill -0 "$pid" 2> /dev/null; then
        wait "$pid"
        status=$?
        break
    fi
    sleep 0.05
done
check "the run ends with Quit" 0 "$status"
kill "$pid" 2> /dev/null
# The probes' own "rm /tmp/x.txt" complains when a fresh /tmp has no result
# file yet: the scripts' output goes to the terminal. Nothing else may.
check "nothing on standard error but the scripts' own" "" \
    "$(grep -v -E "^$|^rm: cannot remove '/tmp/x1?\.txt': No such file or directory$" "$work/stderr")"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
