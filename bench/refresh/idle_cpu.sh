#!/bin/bash
# The program's CPU between two ticks of its refresh timer: must be zero (no
# polling). Starts the program, waits for a refresh to end, then reads its
# CPU time (utime + stime, all threads) and its threads' context switches at
# the start and the end of a quiet stretch that no refresh falls into.
# Runs inside the simulated Pi on an X server of its own (see run.sh):
#
#   idle_cpu.sh PROGRAM [QUIET_SECONDS]        (default 7; the timer ticks every 10 s)
set -eu
program=$1
quiet=${2:-7}
log=/run/sim/commands.log

# The refresh's last probe asks for dnsmasq; counting those counts refreshes.
refreshes() { grep -c '^systemctl status dnsmasq' "$log" || true; }

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
switches() {
    cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ { n += $2 } END { print n }'
}

"$program" > /dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true' EXIT

for _ in 1 2 3; do
    # Wait for the next refresh, and let it finish.
    seen=$(refreshes)
    for _ in $(seq 200); do
        [ "$(refreshes)" -gt "$seen" ] && break
        sleep 0.1
    done
    sleep 1
    before=$(refreshes)
    cpu0=$(cpu_ticks "$pid") sw0=$(switches "$pid")
    sleep "$quiet"
    cpu1=$(cpu_ticks "$pid") sw1=$(switches "$pid")
    if [ "$(refreshes)" -eq "$before" ]; then
        hz=$(getconf CLK_TCK)
        echo "idle between ticks, ${quiet} s: CPU $((cpu1 - cpu0)) ticks of 1/${hz} s," \
            "context switches $((sw1 - sw0)), threads $(ls /proc/"$pid"/task | wc -l)"
        [ $((cpu1 - cpu0)) -eq 0 ] && exit 0
        echo "idle_cpu: the program used CPU while idle" >&2
        exit 1
    fi
done
echo "idle_cpu: no quiet stretch between ticks was found" >&2
exit 1
