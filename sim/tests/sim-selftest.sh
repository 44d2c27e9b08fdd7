#!/bin/bash
# Self-test of the simulated Pi. Run as root from anywhere:
#   sim/tests/sim-selftest.sh
# Exit status 0 when every check passed. Everything that changes the system
# happens inside sim/run's namespaces; the test itself only reads the host,
# apart from its own temporary files (removed at the end).
set -u

SIM=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
RUN=$SIM/run
passed=0 failed=0
TMP=$(mktemp -d /tmp/sim-selftest.XXXXXX)
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null
    rm -rf "$TMP"
}
trap cleanup EXIT

pass() {
    passed=$((passed + 1))
    echo "ok   $1"
}
fail() {
    failed=$((failed + 1))
    echo "FAIL $1"
    [[ -n ${2:-} ]] && sed 's/^/     | /' <<< "$2"
}
check() { # NAME DETAILS COMMAND... : passes when COMMAND succeeds
    local name=$1 details=$2
    shift 2
    if "$@"; then pass "$name"; else fail "$name" "$details"; fi
}
has_line() { grep -qxF -- "$2" <<< "$1"; }
matches() { grep -qE -- "$2" <<< "$1"; }

if [[ $EUID -ne 0 ]]; then
    echo "sim-selftest: run as root" >&2
    exit 2
fi
unset DISPLAY

# --- 1. A script run inside changes nothing on the host ------------------
host_state() {
    sha256sum /etc/hostname /etc/debian_version
    ip -o link | sed 's/ qlen [0-9]*//'
    findmnt -rn -o TARGET,SOURCE,FSTYPE
    ls -la /usr/local/sbin /sys/bus
    ls -d /etc/sim-selftest /lib/systemd/system/sim-selftest.service /usr/bin/sim-selftest \
        /tmp/sim-selftest-marker /root/sim-selftest /home/sim-selftest /usr/bin/leafpad 2>&1
}
before=$(host_state)
token=sim-selftest-orphan-$$-$RANDOM
host_net=$(readlink /proc/self/ns/net)
out=$(
    TOKEN=$token HOST_NET=$host_net "$RUN" -- bash -s << 'EOF' 2>&1
echo changed >> /etc/hostname
rm /etc/debian_version
touch /etc/sim-selftest /lib/systemd/system/sim-selftest.service /usr/bin/sim-selftest \
      /tmp/sim-selftest-marker /root/sim-selftest /home/sim-selftest
echo '#!/bin/sh' > /tmp/1.sh
echo 'ip link set eth0 down' >> /tmp/1.sh
chmod +x /tmp/1.sh && /bin/sh -c /tmp/1.sh
ip link show eth0 | head -1
# The real ip too, but only where it cannot reach the host's links.
if [[ $(readlink /proc/self/ns/net) != "$HOST_NET" && $(/usr/sbin/ip -o link | wc -l) == 1 ]]; then
    /usr/sbin/ip link set eth0 down 2>&1 | head -1
fi
bash -c "exec -a $TOKEN sleep 300" &
sleep 0.1
exit 7
EOF
)
rc=$?
after=$(host_state)
check "inside: the stub took eth0 down" "$out" matches "$out" '^2: eth0: <BROADCAST,MULTICAST> .* state DOWN'
check "inside: the real ip sees no eth0" "$out" has_line "$out" 'Cannot find device "eth0"'
check "sim/run passes on the command's exit status (7)" "rc=$rc" test "$rc" = 7
check "host files, links and mounts unchanged after sim/run" \
    "$(diff <(echo "$before") <(echo "$after"))" test "$before" = "$after"
check "nothing left running after sim/run" "$(pgrep -af "^$token")" test -z "$(pgrep -f "^$token")"

# The same when sim/run is told to stop (a harness timeout).
"$RUN" -- bash -c "exec -a $token-term sleep 300" > /dev/null 2>&1 &
run_pid=$!
for _ in $(seq 50); do
    pgrep -f "^$token-term" > /dev/null && break
    sleep 0.1
done
kill -TERM $run_pid
wait $run_pid
rc=$?
sleep 0.2
check "SIGTERM to sim/run ends everything inside (exit 143)" "rc=$rc; $(pgrep -af "^$token-term")" \
    eval '[[ $rc == 143 && -z $(pgrep -f "^$token-term") ]]'
# (should the check fail: end what this test started, by PID)
for pid in $(pgrep -f "^$token"); do kill -KILL "$pid"; done

# --- 2. ping gives the simulated answer; there is no route out -----------
out=$(
    "$RUN" -- bash -s << 'EOF' 2>&1
ping -c1 1.1.1.1; echo "rc=$?"
ping -c1 www.debian.org; echo "rc=$?"
"$SIM_CTL" internet down
ping -c1 www.debian.org; echo "rc=$?"
echo "routes: $(/usr/sbin/ip -4 route show | wc -l)"
echo "links: $(/usr/sbin/ip -o link | cut -d: -f2 | tr -d ' \n')"
# connect() with no route fails at once, before anything is sent
(exec 3<> /dev/tcp/1.1.1.1/80) 2>&1 | sed 's/.*: //'
EOF
)
check "ping of an address answers while the internet is up" "$out" matches "$out" \
    '1 packets transmitted, 1 received, 0% packet loss'
check "ping of a name answers while up and fails to resolve while down" "$out" \
    eval 'matches "$out" "^64 bytes from www.debian.org" &&
          matches "$out" "^ping: www.debian.org: Temporary failure in name resolution" &&
          [[ $(grep "^rc=" <<< "$out" | tr "\n" " ") == "rc=0 rc=0 rc=2 " ]]'
check "the namespace has only lo and no route out" "$out" \
    eval 'has_line "$out" "routes: 0" && has_line "$out" "links: lo" &&
          has_line "$out" "Network is unreachable"'

# --- 3. Stub round trip and the command log ------------------------------
out=$(
    "$RUN" -- bash -s << 'EOF' 2>&1
"$SIM_CTL" service gpsd running
"$SIM_CTL" log clear
systemctl status gpsd | grep Active:
systemctl stop gpsd
systemctl status gpsd | grep Active:; echo "rc=${PIPESTATUS[0]}"
echo "--- log"
"$SIM_CTL" log
EOF
)
check "systemctl stop then status prints inactive (dead), exit 3" "$out" \
    eval 'matches "$out" "^ +Active: active \(running\) since" &&
          has_line "$out" "   Active: inactive (dead)" && has_line "$out" "rc=3"'
check "the command log holds the calls in order" "$out" \
    test "$(sed -n '/^--- log/,$p' <<< "$out")" = "--- log
systemctl status gpsd
systemctl stop gpsd
systemctl status gpsd"

# --- 4. Stub contract: the answers the program's scripts rely on ---------
# Each row runs in a fresh default scenario: setup, command (stdout and
# stderr together), expected exit status, a line the output must contain
# (extended regular expression, matched against whole lines).
rows=()
row() { rows+=("$1" "$2" "$3" "$4"); }
scan='for p in $(find /sys/bus/usb/devices/usb*/ -name dev); do (s="${p%/dev}"
n="$(udevadm info -q name -p $s)"; [[ "$n" == "bus/"* ]] && exit
eval "$(udevadm info -q property --export -p $s)"; [[ -z "$ID_SERIAL" ]] && exit
echo "/dev/$n - $ID_SERIAL"); done | sort'
u=https://updates.example.com/korvaneupdates
row '' 'systemctl status gpsd' 3 '   Active: inactive \(dead\)'
row '' 'systemctl status smbd.service' 0 '   Active: active \(running\) since .*'
row '' 'systemctl status nosuch' 4 'Unit nosuch.service could not be found.'
row '' 'systemctl start nosuch' 5 'Failed to start nosuch.service: .*'
row 'ctl service chrony running' 'systemctl status chronyd' 0 '● chrony.service - .*'
row '' 'service gpsd start; systemctl is-active gpsd' 0 'active'
row '' 'systemctl start chronyd; systemctl is-active chrony' 0 'active'
row '' 'update-rc.d hostapd enable; systemctl is-enabled hostapd' 0 'enabled'
row '' 'killall -9 gpsd' 1 'gpsd: no process found'
row '' 'pkill -9 wicd; systemctl status wicd' 3 '   Active: inactive \(dead\)'
row '' 'ip link set wlan0 down; ip link show wlan0' 0 '3: wlan0: <BROADCAST,MULTICAST> .*state DOWN.*'
row '' 'ifdown wlan0; ifup wlan0; ip link show wlan0' 0 '3: wlan0: .*state UP.*'
row '' 'ip link set eth0 down; ip link set wlan0 down; ping -c1 1.1.1.1' 2 'ping: connect: Network is unreachable'
row 'ctl service hostapd running; ctl link eth0 down' 'ping -c1 1.1.1.1' 1 '1 packets transmitted, 0 received, 100% packet loss, time 0ms'
row '' 'apt-get install gpsd-clients < /dev/null' 1 '.*\[Y/n\] Abort\.'
row 'ctl service gpsd absent; rm /lib/systemd/system/gpsd.socket /etc/default/gpsd' \
    'apt-get install --assume-yes gpsd-clients gpsd && systemctl status gpsd; ls /lib/systemd/system/gpsd.socket && grep DEVICES= /etc/default/gpsd' \
    0 'DEVICES=""'
row 'ctl service chrony absent; ctl internet down' 'apt-get install --assume-yes chrony' 100 'E: Unable to fetch some archives.*'
row '' "cd /tmp && wget --no-check-certificate --user-agent=Mozilla $u/gpsd && cmp gpsd \$SIM_ROOT/fixtures/www/korvaneupdates/gpsd && echo same" 0 'same'
row 'cd /tmp && echo old > switch.sh' "cd /tmp && wget -q $u/switch.sh && grep -qx old switch.sh && grep -x delay=0 switch.sh.1" 0 'delay=0'
row '' "wget -O /tmp/u.sh $u/update_korvane_new.sh && chmod +x /tmp/u.sh && /tmp/u.sh && tail -1 /run/sim/commands.log" 0 'update_korvane_new.sh'
row '' "wget -O /tmp/f $u/nothing-here" 8 '.*ERROR 404: Not Found.'
row 'ctl download-fail chrony.conf' "cd /tmp && wget $u/chrony.conf; s=\$?; ls; exit \$s" 8 '.*ERROR 500: Internal Server Error.'
row 'ctl download-empty rc.local' "cd /tmp && wget $u/rc.local && test -f rc.local && test ! -s rc.local && echo empty" 0 'empty'
row 'ctl download-html switch.sh' "cd /tmp && wget -q $u/switch.sh && head -c 2 switch.sh; echo" 0 '<!'
row 'ctl nearly-full /etc/chrony' 'old=$(md5sum < /etc/chrony/chrony.conf); echo new > /etc/chrony/x; s=$?; mkdir /etc/chrony/d && [[ $(md5sum < /etc/chrony/chrony.conf) == "$old" ]] && echo "kept, folder made, write status $s"' 0 'kept, folder made, write status 1'
row 'ctl nearly-full /etc' 'ctl reset > /dev/null && echo new > /etc/x && findmnt -rn -o SOURCE | grep -c sim-full' 1 '0'
row 'ctl internet down' "wget -O /tmp/f $u/gpsd; s=\$?; test -f /tmp/f && test ! -s /tmp/f && echo empty; exit \$s" 4 'empty'
row 'ctl fail "systemctl stop" 5' 'systemctl stop gpsd' 5 'systemctl: simulated failure \(exit 5\)'
row 'ctl fail "systemctl stop" 5' 'systemctl start gpsd && systemctl is-active gpsd' 0 'active'
row 'ctl fail wget 4; ctl fail wget 0' "cd /tmp && wget -q $u/gpsd && echo fetched" 0 'fetched'
row 'ctl fail init.sh 1' '/root/init.sh' 1 'init.sh: simulated failure \(exit 1\)'
row 'ctl delay leafpad 0.3' 's=$(date +%s%N); /usr/bin/leafpad /etc/hostapd/hostapd.conf; echo $(( ($(date +%s%N) - s) / 100000000 ))' 0 '[3-9]'
row 'ctl fail "chmod +x /tmp/f" 9' 'touch /tmp/f; chmod +x /tmp/f; s=$?; test -x /tmp/f && echo "made executable, reported $s"' 0 'made executable, reported 9'
row 'ctl fail "rm /tmp/1.sh" 3' 'touch /tmp/1.sh /tmp/o; rm /tmp/o; o=$?; rm /tmp/1.sh; s=$?; ls /tmp/1.sh /tmp/o; echo "$o $s; $(ctl log | tr "\n" ";")"' 0 '0 3; rm /tmp/1.sh;'
row 'ctl before "rm /tmp/1.sh" ": > /tmp/x.txt"' 'echo ALIVE > /tmp/x.txt; touch /tmp/1.sh; rm /tmp/1.sh; wc -c < /tmp/x.txt' 0 '0'
row 'ctl before wicd-client '"'"'o=$(readlink /proc/$$/fd/1); echo "$o" > /run/sim/out'"'" 'wicd-client > /dev/null; cat /run/sim/out' 0 '/dev/null'
row 'ctl keep-steps' 'echo first > /tmp/1.sh; rm /tmp/1.sh; echo second > /tmp/1.sh; rm /tmp/1.sh; cat /run/sim/steps/0 /run/sim/steps/1 | tr "\n" " "' 0 'first second '
row 'ctl keep-steps' 'echo first > /tmp/1.sh; rm /tmp/1.sh; ctl forget-steps; echo second > /tmp/1.sh; rm /tmp/1.sh; echo "$(ls /run/sim/steps) $(cat /run/sim/steps/0)"' 0 '^0 second$'
row '' 'udevadm info -q name -p /sys/bus/usb/devices/usb1' 0 'bus/usb/001/001'
row '' "$scan" 0 '/dev/ttyACM0 - u-blox_AG_-_www.u-blox.com_u-blox_7_-_GPS_GNSS_Receiver'
row '' "$scan" 0 '/dev/input/event0 - Logitech_USB_Keyboard_K120'
row 'ctl usb clear; ctl usb add ttyUSB0; ctl usb add ttyACM1 "Bad'"'"'s GPS"' "$scan" 0 "/dev/ttyACM1 - Bad's GPS"
row '' '/usr/bin/leafpad /etc/korvane/release_notes.txt; xdg-open https://example.com/kb/; ctl log' 0 'xdg-open https://example.com/kb/'
row '' '/usr/bin/leafpad /etc/a; leafpad /etc/b; tr "\n" ";" < /run/sim/leafpad.log' 0 '^/usr/bin/leafpad /etc/a;/usr/local/sbin/leafpad /etc/b;$'
row '' 'cd /etc && md5sum network/interfaces* dhcpd.conf* default/hostapd* hostapd/hostapd.conf* | cut -d" " -f1 | sort | uniq -d | grep . && exit 1; grep -x -e ssid=KorvaneDirect -e wpa_passphrase=korvane123 hostapd/hostapd.conf.enabled' \
    0 'wpa_passphrase=korvane123'
inside='ctl() { "$SIM_CTL" "$@"; }
n=0
while IFS= read -r -d "" setup && IFS= read -r -d "" cmd && IFS= read -r -d "" want && IFS= read -r -d "" re; do
    n=$((n + 1))
    ctl reset > /dev/null 2>&1
    (eval "$setup") > /dev/null 2>&1
    out=$( (eval "$cmd") 2>&1 ); rc=$?
    if [[ $rc == "$want" ]] && grep -qxE -- "$re" <<< "$out"; then
        echo "PASS $n"
    else
        printf "FAIL %s: %s\n  want status %s and a line %s; got status %s:\n" "$n" "$cmd" "$want" "$re" "$rc"
        sed "s/^/    /" <<< "$out"
    fi
done'
out=$(printf '%s\0' "${rows[@]}" | "$RUN" -- bash -c "$inside" 2>&1)
for ((i = 0; i < ${#rows[@]} / 4; i++)); do
    n=$((i + 1))
    name="stub contract $n: ${rows[i * 4 + 1]}"
    name=${name//$'\n'/ }
    if has_line "$out" "PASS $n"; then
        pass "${name:0:110}"
    else
        fail "${name:0:110}" "$(awk -v n="$n" '$0 ~ "^FAIL " n ":" { p = 1; print; next }
                                               /^(PASS|FAIL) / { p = 0 } p' <<< "$out")"
    fi
done

# --- 5. Scenarios --------------------------------------------------------
out=$(for s in default no-internet hotspot-up nothing-installed; do
    "$RUN" --scenario "$s" -- bash -c '
        a=$(ping -c1 1.1.1.1 >/dev/null 2>&1 && echo up || echo down)
        g=$(systemctl status gpsd 2>&1 | grep -o "inactive (dead)\|active (running)\|could not be found")
        h=$(systemctl is-active hostapd dnsmasq | tr "\n" " ")
        [[ -e /etc/switch.sh ]] && w=switch || w=no-switch
        echo "$(cat /run/sim/scenario): internet $a; gpsd $g; hostapd+dnsmasq $h; $w"' 2>&1
done)
check "scenarios look as described" "$out" test "$out" = \
    "default: internet up; gpsd inactive (dead); hostapd+dnsmasq inactive inactive ; switch
no-internet: internet down; gpsd inactive (dead); hostapd+dnsmasq inactive inactive ; switch
hotspot-up: internet down; gpsd inactive (dead); hostapd+dnsmasq active active ; switch
nothing-installed: internet up; gpsd could not be found; hostapd+dnsmasq inactive inactive ; no-switch"

# --- 6. An X client inside reaches the display outside -------------------
if command -v Xvfb > /dev/null && command -v xdpyinfo > /dev/null; then
    # A display with access control, its cookie in a file under /tmp (as
    # xvfb-run does): sim/run has to carry the cookie over its own /tmp.
    xa=$TMP/Xauthority
    cookie=$(mcookie)
    xauth -q -f "$xa" add :0 . "$cookie" 2> /dev/null
    Xvfb -displayfd 3 -auth "$xa" -noreset -nolisten tcp -screen 0 640x480x24 \
        3> "$TMP/display" 2> "$TMP/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s $TMP/display ]] && break
        sleep 0.05
    done
    dpy=:$(head -1 "$TMP/display")
    xauth -q -f "$xa" add "$dpy" . "$cookie"
    out=$(DISPLAY=$dpy XAUTHORITY=$xa "$RUN" -- xdpyinfo 2>&1)
    check "xdpyinfo inside reaches Xvfb $dpy outside" "$out" matches "$out" "^name of display: +$dpy"
    out=$(DISPLAY=$dpy "$RUN" -- xdpyinfo 2>&1)
    check "... and is refused without the cookie (the check is real)" "$out" \
        eval '! matches "$out" "^name of display:"'
else
    echo "skip X client check: Xvfb or xdpyinfo missing (apt-get install xvfb x11-utils)"
fi

# --- 7. A host whose /tmp, /home, /root and /run are mounts of their own --
# (a tmpfs /tmp is the default on many distributions; /home and /root are
# often partitions of their own). Such a host is made in a mount namespace of
# its own: each gets a fresh tmpfs, built aside and then moved into place, so
# that a checkout below one of them stays at its own path.
tree=$(dirname "$SIM")
hostlike='set -e
tree=$1 aside=$2
shift 2
for d in /run /root /home /tmp; do
    mkdir -p "$aside$d"
    mount -t tmpfs -o mode=0755 "host${d//\//-}" "$aside$d"
    if [[ $tree/ == "$d"/* ]]; then
        mkdir -p "$aside$tree"
        mount --bind "$tree" "$aside$tree"
    fi
    echo "host file" > "$aside$d/host-file"
done
chmod 1777 "$aside/tmp"
chmod 0700 "$aside/root"
for d in /run /root /home /tmp; do mount --no-mtab --move "$aside$d" "$d"; done
cd "$tree"
"$@"
echo "status $?"
cat /tmp/host-file /home/host-file /root/host-file /run/host-file'
inside='ctl() { "$SIM_CTL" "$@"; }
for d in /tmp /home /root /run; do echo "$d: $(findmnt -n -o SOURCE -M $d | tail -n 1)"; done
touch /tmp/left /root/left /home/left
ctl reset no-internet && ctl service gpsd running && ctl usb add ttyUSB0 GPS && ctl log clear
top=$(cut -d/ -f1-3 <<< "$SIM_ROOT")  # where a checkout below them is kept
for d in /tmp /root /home; do echo "$d: $(ls -A $d | grep -vxF "${top#"$d"/}" | tr "\n" " ")"; done
ctl state | head -1
systemctl is-active gpsd'
out=$(unshare --mount --propagation private -- bash -c "$hostlike" hostlike "$tree" "$TMP/aside" \
    "$RUN" -- bash -c "$inside" 2>&1)
check "sim/run and ctl reset where /tmp, /home, /root, /run are mounts of their own" "$out" \
    test "$out" = "/tmp: sim-tmp
/home: sim-home
/root: sim-root
/run: sim-run
/tmp: .X11-unix 
/root: init.sh 
/home: pi 
scenario: no-internet
active
status 0
host file
host file
host file
host file"

# --- Speed of one stub call ----------------------------------------------
"$RUN" -- bash -c '
    per_call() { local s e; s=$(date +%s%N); for _ in $(seq 50); do "$@" > /dev/null 2>&1; done
                 e=$(date +%s%N); echo "$(( (e - s) / 50000 ))"; }
    best() { local b=999999 t; for _ in 1 2 3; do t=$(per_call "$@"); ((t < b)) && b=$t; done
             printf "%d.%02d ms" $((b / 1000)) $((b % 1000 / 10)); }
    echo "time of one call: systemctl status gpsd $(best systemctl status gpsd)," \
         "ping $(best ping -c1 1.1.1.1), wget $(best wget -q -O /tmp/g https://h/korvaneupdates/gpsd);" \
         "for comparison /bin/sh -c : $(best /bin/sh -c :)"'

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
