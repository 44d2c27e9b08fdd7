#!/bin/bash
# Start-up benchmark: the time from exec to the main window's first frame and
# the peak resident memory of the program, beside a bare gtkmm window of the
# same size built in the same tree. Both run alternately on one X server
# (Xvfb -noreset, GDK_GL=disable) inside the simulated Pi, where the program's
# first status refresh is harmless. The first start of each is a warm-up and
# is not counted; the figures are medians.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]      (defaults: ./build, 15)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-15}

if [ -z "${KORVANE_BENCH_INSIDE:-}" ]; then
    exec "$root/sim/run" -- "$root/tests/with-xvfb" \
        env KORVANE_BENCH_INSIDE=1 "$here/startup.sh" "$build" "$runs"
fi

probe="$build/bench/first_frame"
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

for i in $(seq 0 "$runs"); do
    empty=$("$probe" "Bare gtkmm window" -- "$build/bench/bare_window" --empty)
    bare=$("$probe" "Bare gtkmm window" -- "$build/bench/bare_window")
    korvane=$("$probe" "Korvane by Quelm Updater" -- "$build/korvane-updater")
    [ "$i" -eq 0 ] && continue
    echo "$empty" >> "$results/empty"
    echo "$bare" >> "$results/bare"
    echo "$korvane" >> "$results/korvane"
done

# median FILE COLUMN
median() {
    cut -d' ' -f"$2" "$1" | sort -n | awk '{v[NR] = $1} END {
    if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
div() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }
range() { cut -d' ' -f"$2" "$1" | sort -n | sed -n '1p;$p' | paste -sd'-'; }

report() { # NAME FILE
    printf '  %-32s %6s ms  (%s)   peak RSS %5.1f MB\n' "$1" "$(median "$2" 1)" \
        "$(range "$2" 1)" "$(div "$(median "$2" 2)" 1024)"
}
ratios() { # NAME FILE
    printf '  %-32s time %.2f (target <= 1.20), memory %.2f (target <= 1.25)\n' "$1" \
        "$(div "$(median "$results/korvane" 1)" "$(median "$2" 1)")" \
        "$(div "$(median "$results/korvane" 2)" "$(median "$2" 2)")"
}

echo "exec to first frame, median of $runs runs (min-max), and peak RSS:"
report "korvane-updater" "$results/korvane"
report "bare gtkmm window, one button" "$results/bare"
report "bare gtkmm window, empty" "$results/empty"
echo "korvane-updater against:"
ratios "bare gtkmm window, one button" "$results/bare"
ratios "bare gtkmm window, empty" "$results/empty"
