# Shared by the shell tests that drive the real program (sourced, after
# check.sh): start it, find its windows, click and wait as a person would.
# Needs program (the program's path), work (a folder of the test's own) and
# log (the simulated Pi's command log); start sets pid and window.
# shellcheck shell=bash disable=SC2154  # program, work, log: the test's own

# until_true COMMAND...: polls until it succeeds; false after 20 s.
until_true() {
    local _
    for _ in $(seq 400); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

start() { # start [LAUNCHER...]: the program, its main window in $window
    "$@" "$program" >> "$work/stdout" 2>> "$work/stderr" &
    pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Korvane by Quelm Updater$' |
        head -n 1)
}
# The program's windows on screen, less GTK's hidden client leader.
windows() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$pid" 2> /dev/null); do
        [ "$(xdotool getwindowname "$w")" = "${program##*/}" ] || echo "$w"
    done
}
window_count() { windows | wc -l; }
has_windows() { [ "$(window_count)" -eq "$1" ]; }
# (No --sync: it waits for a move, and the pointer may be there already.)
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
# press X Y CONDITION...: clicks until the condition holds. A click that comes
# while a handler still runs (the refresh after an action) is refused.
press() {
    local x=$1 y=$2 _ __
    shift 2
    for _ in $(seq 40); do
        click "$x" "$y"
        for __ in $(seq 10); do
            "$@" && return 0
            sleep 0.05
        done
    done
    return 1
}
refreshes() { grep -c 'systemctl status dnsmasq' "$log"; }
refreshed_beyond() { [ "$(refreshes)" -gt "$1" ]; }
# The one box open over the main window.
box() { windows | grep -v -x "$window" | head -n 1; }
gone() { ! windows | grep -q -x "$1"; }
# Presses the box's default button (OK) once it shows; true once that box is
# gone (another may follow it at once).
dismiss_box() {
    local shown
    until_true has_windows 2 || return 1
    shown=$(box)
    xdotool windowfocus --sync "$shown" key Return
    until_true gone "$shown"
}
ended() { ! kill -0 "$pid" 2> /dev/null; }
quit() {
    check "the run ends with Quit" yes "$(press 549 401 ended && echo yes || echo no)"
    kill "$pid" 2> /dev/null
    wait "$pid"
    pid=
}
