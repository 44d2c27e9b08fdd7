#!/bin/bash
# Status-refresh benchmark, inside the simulated Pi (default scenario: no
# faults, internet up) on an X server of its own:
#  1. one refresh of the program beside the floor of the same command lines,
#     each run with /bin/sh -c from a posix_spawn + waitpid loop: wall time,
#     processes started, ratio (target 1.05 or less);
#  2. the program's CPU between two timer ticks (must be zero): idle_cpu.sh.
#
#   bench/refresh/run.sh [BUILD_DIR] [RUNS]     (defaults: ./build, 30)
set -eu -o pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-30}

# The refresh's first script removes a result file that is not there yet; the
# shell's complaint about it, once per refresh, is left out of the report.
quiet() { grep -v "^rm: cannot remove '/tmp/x" || true; }

"$root/sim/run" -- "$root/tests/with-xvfb" "$build/bench/refresh/refresh_bench" "$runs" 2>&1 | quiet
"$root/sim/run" -- "$root/tests/with-xvfb" "$here/idle_cpu.sh" "$build/korvane-updater" 2>&1 | quiet
