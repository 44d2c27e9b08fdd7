#!/bin/bash
# The inside of sim/run: PID 1 of the simulator's namespaces. Makes the
# mounts, resets the state to the scenario, then runs the command.
#   enter.sh SIM_DIR SCENARIO COMMAND [ARGS...]
set -euo pipefail

SIM_DIR=$1 scenario=$2
shift 2
BASE=/run/sim-mounts

mount --make-rprivate /
# The real ip, before the stubs cover it: only loopback exists, so nothing
# inside has a route anywhere else.
/usr/sbin/ip link set lo up

# Keep what the X clients need before /tmp, /root and /home are covered.
mount -t tmpfs -o mode=0755,nosuid,nodev sim-run /run
mkdir -p $BASE/layers $BASE/x11 $BASE/aside
have_x11=
if [[ -d /tmp/.X11-unix ]]; then
    mount --bind /tmp/.X11-unix $BASE/x11
    have_x11=1
fi
xauth_src=${XAUTHORITY:-${HOME:-/root}/.Xauthority}
if [[ -f $xauth_src ]]; then
    cp "$xauth_src" $BASE/Xauthority
    export XAUTHORITY=$BASE/Xauthority
elif [[ -n ${XAUTHORITY:-} ]]; then
    unset XAUTHORITY
fi

# The project may live below a directory about to be covered (a checkout in
# /root or /home): keep the tree that holds sim/, and the caller's working
# directory, at their own paths.
keep=()
for dir in "$(dirname "$SIM_DIR")" "$PWD"; do
    case $dir in
        /tmp/?* | /root/?* | /home/?*)
            [[ ${#keep[@]} -gt 0 && $dir/ == "${keep[0]}"/* ]] && continue
            mkdir -p "$BASE/keep/${#keep[@]}"
            mount --bind "$dir" "$BASE/keep/${#keep[@]}"
            keep+=("$dir")
            ;;
    esac
done

mount -t tmpfs -o mode=1777,nosuid,nodev sim-tmp /tmp
mkdir -m 1777 /tmp/.X11-unix
if [[ -n $have_x11 ]]; then
    mount --move $BASE/x11 /tmp/.X11-unix
fi
mount -t tmpfs -o mode=0700 sim-root /root
mount -t tmpfs -o mode=0755 sim-home /home
# Each stays at $BASE/keep/N too, N its line of $BASE/keep/list: a test
# binary binds one under /tmp back into its private /tmp from there.
for i in "${!keep[@]}"; do
    mkdir -p "${keep[i]}"
    mount --bind "$BASE/keep/$i" "${keep[i]}"
    echo "${keep[i]}" >> $BASE/keep/list
done
mount -t tmpfs -o mode=1777,nosuid,nodev sim-shm /dev/shm
mount -t tmpfs -o mode=1777,nosuid,nodev sim-vartmp /var/tmp

# /var/lib (where the updater keeps its /tmp) gets a throw-away layer for the
# life of the Pi. ctl reset leaves it: a test's own /tmp lives in it.
mkdir -p $BASE/layers/varlib/upper $BASE/layers/varlib/work
mount -t overlay sim-varlib \
    -o lowerdir=/var/lib,upperdir=$BASE/layers/varlib/upper,workdir=$BASE/layers/varlib/work /var/lib

# The stubs come first on root's PATH.
mount --bind "$SIM_DIR/stubs" /usr/local/sbin
mount -o remount,bind,ro /usr/local/sbin

# /sys/bus/usb/devices gets a tmpfs for the fixture tree. Where the host has
# no USB bus, the nearest existing parent is covered instead and its
# original entries are bound back into place.
usb=/sys/bus/usb/devices
if [[ ! -d $usb ]]; then
    top=$usb
    while [[ ! -d $top ]]; do top=${top%/*}; done
    mount --bind "$top" $BASE/aside
    mount -t tmpfs -o mode=0755 sim-sys "$top"
    for entry in $BASE/aside/*; do
        name=${entry##*/}
        if [[ -d $entry ]]; then mkdir "$top/$name"; else touch "$top/$name"; fi
        mount --bind "$entry" "$top/$name"
    done
    umount $BASE/aside
    mkdir -p $usb
fi
mount -t tmpfs -o mode=0755 sim-usb $usb

touch $BASE/active
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export HOME=/root SIM_ROOT=$SIM_DIR SIM_CTL=$SIM_DIR/ctl
unset DBUS_SESSION_BUS_ADDRESS # the caller's bus is out of reach in here
if [[ -n ${XDG_RUNTIME_DIR:-} ]]; then
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 0700 "$XDG_RUNTIME_DIR"
fi

"$SIM_DIR/ctl" reset "$scenario" >&2

# PID 1 ignores signals it has no handler for; give it some so that the
# command can be interrupted. When this shell exits, the kernel kills
# everything left in the namespace.
trap 'exit 130' INT
trap 'exit 143' TERM HUP
set +e
"$@"
exit $?
