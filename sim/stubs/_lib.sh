# shellcheck shell=sh
# Shared helpers of the simulated system commands. Sourced by every stub
# (". /usr/local/sbin/_lib.sh"); not a command itself, so it is kept
# non-executable and PATH lookups never find it.
#
# Plain POSIX sh with builtins only on the common path: a stub call has to
# cost about what starting /bin/sh costs.

# shellcheck disable=SC2034  # the variables set here are the stubs' to read
SIM=/run/sim
IFS=' '
sim_name=${0##*/}

# sim_begin "$@": refuse to run outside the simulator, append the call to the
# command log, then apply any delay or failure that ctl asked for.
sim_begin() {
    if [ ! -d $SIM ]; then
        echo "$sim_name: simulated command used outside the simulator (no $SIM)" >&2
        exit 127
    fi
    sim_line="$sim_name${1+ $*}"
    printf '%s\n' "$sim_line" >> $SIM/commands.log
    [ -s $SIM/faults/before ] && sim_before
    if [ -s $SIM/faults/delay ]; then
        sim_rule delay
        [ -n "$sim_value" ] && sleep "$sim_value"
    fi
    if [ -s $SIM/faults/fail ]; then
        sim_rule fail
        if [ -n "$sim_value" ] && [ "$sim_value" != 0 ]; then
            echo "$sim_name: simulated failure (exit $sim_value)" >&2
            exit "$sim_value"
        fi
    fi
}

# sim_before: runs, in order, the shell command of every "before" rule that
# matches this call (a rule is "CMD [ARGS...]<TAB>COMMAND"), with no input and
# the command's standard output and error.
sim_before() {
    while IFS='	' read -r _pat _cmd; do # IFS: a tab
        case "$_pat" in "$sim_name" | "$sim_name "*) ;; *) continue ;; esac
        case "$sim_line" in "$_pat"*) sh -c "$_cmd" < /dev/null ;; esac
    done < $SIM/faults/before
}

# sim_wrapped REAL "$@": the body of a real tool that ctl wrapped (REAL is the
# tool itself). A call whose line starts with a wrapped pattern is recorded
# and obeys the rules like a stub's call, except that the tool does its work
# before a fail rule sets the exit status; every other call goes straight to
# the tool.
sim_wrapped() {
    _real=$1
    shift
    [ -s $SIM/faults/wrap ] || exec "$_real" "$@"
    sim_line="$sim_name${1+ $*}"
    _hit=
    while read -r _pat; do
        case "$sim_line" in "$_pat"*) _hit=1 ;; esac
    done < $SIM/faults/wrap
    [ -n "$_hit" ] || exec "$_real" "$@"
    printf '%s\n' "$sim_line" >> $SIM/commands.log
    [ -s $SIM/faults/before ] && sim_before
    if [ -s $SIM/faults/delay ]; then
        sim_rule delay
        [ -n "$sim_value" ] && sleep "$sim_value"
    fi
    "$_real" "$@"
    _status=$?
    if [ -s $SIM/faults/fail ]; then
        sim_rule fail
        if [ -n "$sim_value" ] && [ "$sim_value" != 0 ]; then
            echo "$sim_name: simulated failure (exit $sim_value)" >&2
            exit "$sim_value"
        fi
    fi
    exit $_status
}

# sim_rule fail|delay: sets sim_value from the last rule that matches this
# call. A rule is "VALUE CMD [ARGS...]"; it matches when CMD is this command's
# name and the call line starts with "CMD ARGS".
sim_rule() {
    sim_value=
    while read -r _v _pat; do
        case "$_pat" in "$sim_name" | "$sim_name "*) ;; *) continue ;; esac
        case "$sim_line" in "$_pat"*) sim_value=$_v ;; esac
    done < "$SIM/faults/$1"
}

# sim_unit NAME: sets unit (as systemd names it) and svc (the state file key).
# "chronyd" is Debian's alias of chrony.service.
sim_unit() {
    svc=${1%.service}
    case $svc in chronyd) svc=chrony ;; esac
    unit=$svc.service
}

# sim_svc NAME: sets svc, unit, state (running|stopped|absent), enabled.
# A name that is not a plain unit name is a unit that does not exist.
sim_svc() {
    sim_unit "$1"
    state=absent enabled=disabled
    case $svc in '' | .* | */* | *[!A-Za-z0-9@_.-]*) return ;; esac
    [ -f "$SIM/services/$svc" ] && read -r state < "$SIM/services/$svc"
    [ -f "$SIM/services/$svc.enabled" ] && read -r enabled < "$SIM/services/$svc.enabled"
}

# sim_set_state NAME running|stopped|absent
sim_set_state() {
    echo "$2" > "$SIM/services/$1"
    if [ "$2" = running ]; then
        date '+%a %Y-%m-%d %H:%M:%S %Z' > "$SIM/services/$1.since"
    fi
}

sim_set_enabled() { echo "$2" > "$SIM/services/$1.enabled"; }

sim_link() { # sim_link IF -> link=up|down|"" (unknown interface)
    link=''
    case $1 in
        lo) link=up ;;
        eth0 | wlan0) [ -f "$SIM/links/$1" ] && read -r link < "$SIM/links/$1" ;;
    esac
}

# sim_online: the simulated internet answers when the upstream is up and a
# client link is up: eth0, or wlan0 while it is not serving the hotspot.
sim_online() {
    _net=down
    [ -f $SIM/internet ] && read -r _net < $SIM/internet
    [ "$_net" = up ] || return 1
    sim_link eth0
    [ "$link" = up ] && return 0
    sim_link wlan0
    [ "$link" = up ] || return 1
    _ap=absent
    [ -f $SIM/services/hostapd ] && read -r _ap < $SIM/services/hostapd
    [ "$_ap" != running ]
}

# Daemon process name of each simulated service (for pkill and killall).
sim_process() {
    case $1 in
        chrony) proc=chronyd ;;
        systemd-timesyncd) proc=systemd-timesyncd ;;
        *) proc=$1 ;;
    esac
}
