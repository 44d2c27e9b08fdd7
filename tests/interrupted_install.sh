#!/bin/bash
# The real program cut short, driven from outside as a person would, in the
# simulated Pi:
# - killed while the GPS-time install's gpsd packages install (apt-get goes on
#   to its end), the program's next run finds gpsd installed, yet its Enable
#   installs again: the maker's chrony.conf and gpsd defaults are fetched and
#   put in place of the old files, the staged GPS device is applied to them,
#   and only then does a later Enable re-enable alone;
# - the hidden placement folders a killed run left beside the installs'
#   targets are removed at start; a link of that name, another user's folder,
#   another name and a file stay, and nothing is removed through a link.
# Run by CTest inside sim/run and tests/with-xvfb.
set -u
program=$1
work=$(mktemp -d -p /run)
log=/run/sim/commands.log
state=/var/lib/korvane-updater
record=$state/gps-time-install-unfinished
www=/run/sim/www/korvaneupdates
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tests/support/check.sh
source "$(dirname "$0")/support/check.sh"
# shellcheck source=tests/support/program.sh
source "$(dirname "$0")/support/program.sh"

present() { [ -e "$1" ] && echo yes || echo no; }
# shot_box FILE: a picture of the box open over the main window.
shot_box() { until_true has_windows 2 && import -window "$(box)" "$1"; }
same_picture() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ] && echo yes || echo no; }
wgets() { grep -c '^wget ' "$log"; }
apt_get_ends() { [ -e /run/sim/packages/gpsd ] && ! grep -qsx apt-get /proc/[0-9]*/comm; }
# The hidden placement folders' names in a folder.
hidden() { find "$1" -maxdepth 1 -name '.korvane-*' -printf '%f\n' | LC_ALL=C sort | xargs; }
gps_enable() { press 140 47 has_windows 2; }
# The install's notice, "Is the Time correct?" (Return: Proceed) and
# "Enabling GPS Time".
install_boxes() { dismiss_box && dismiss_box && dismiss_box; }

# --- Killed while gpsd's packages install ------------------------------------
"$SIM_CTL" reset nothing-installed > /dev/null
# What an earlier chrony and gpsd left behind.
mkdir /etc/chrony
echo "# the packaged chrony.conf" > /etc/chrony/chrony.conf
echo 'DEVICES=""' > /etc/default/gpsd
# gpsd's install says it has begun, then waits until the program is dead.
"$SIM_CTL" before "apt-get install --assume-yes gpsd-clients" \
    "touch $work/installing; timeout 20 sh -c 'until [ -e $work/go ]; do sleep 0.05; done'"
start
until_true refreshed_beyond 0
# A GPS device choice, staged as the Select GPS window stages it.
staged=$state/tmp/2.sh
printf '%s\n' '#!/bin/bash' \
    'sed -i -r '\''s/DEVICES=.*/DEVICES="\/dev\/ttyACM0"/g'\'' /etc/default/gpsd' > "$staged"
chmod 700 "$staged"
gps_enable
install_boxes
until_true test -e "$work/installing"
check "the record stands while gpsd installs" yes "$(present "$record")"
kill -KILL "$pid"
wait "$pid" 2> /dev/null
pid=
touch "$work/go"
check "apt-get goes on to its end" yes "$(until_true apt_get_ends && echo yes || echo no)"

"$SIM_CTL" log clear
start
until_true refreshed_beyond 0
check "the next run finds gpsd installed, the record standing" "stopped yes" \
    "$(cat /run/sim/services/gpsd) $(present "$record")"
gps_enable
install_boxes && shot_box "$work/installed.png" && dismiss_box
check "the files were fetched again" 2 "$(wgets)"
check "chrony.conf is the maker's" same "$(cmp -s "$www/chrony.conf" /etc/chrony/chrony.conf &&
    echo same || echo differs)"
check "gpsd's defaults are the maker's, with the staged device" \
    "$(sed 's/DEVICES=.*/DEVICES="\/dev\/ttyACM0"/' "$www/gpsd")" "$(cat /etc/default/gpsd)"
check "the record and the staged choice are gone" "no no" \
    "$(present "$record") $(present "$staged")"
check "gpsd runs" running "$(cat /run/sim/services/gpsd)"
# Disable ("Disabling Time Sync", "GPS Time Sync Disabled."), then Enable.
press 140 91 has_windows 2
dismiss_box && dismiss_box
"$SIM_CTL" log clear
gps_enable
shot_box "$work/enabled.png" && dismiss_box
check "a later Enable re-enables only" "0 running" \
    "$(wgets) $(cat /run/sim/services/gpsd)"
check "the install ended with GPS Time Enabled." yes \
    "$(same_picture "$work/installed.png" "$work/enabled.png")"
quit

# --- Placement folders a killed run left ------------------------------------
mkdir "$work/kept"
echo "canary" > "$work/kept/canary"
folders=(/etc /etc/chrony /etc/default)
for folder in "${folders[@]}"; do
    mkdir "$folder/.korvane-Ab12Cd" "$folder/.korvane-Qq11Ww" "$folder/.korvane-ab.cde" \
        "$folder/.korvane-Ab12Cd7"
    echo "half a copy" > "$folder/.korvane-Ab12Cd/gpsd"
    ln -s "$work/kept" "$folder/.korvane-Ab12Cd/link"
    ln -s "$work/kept" "$folder/.korvane-Zz99Yy"
    chown nobody "$folder/.korvane-Qq11Ww"
    touch "$folder/.korvane-Rr22Tt"
done
start
until_true refreshed_beyond 0
for folder in "${folders[@]}"; do
    check "only the leftover is gone from $folder" \
        ".korvane-Ab12Cd7 .korvane-Qq11Ww .korvane-Rr22Tt .korvane-Zz99Yy .korvane-ab.cde" \
        "$(hidden "$folder")"
done
check "nothing was removed through a link" canary "$(cat "$work/kept/canary")"
quit
for folder in "${folders[@]}"; do
    rm -rf "$folder"/.korvane-*
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
