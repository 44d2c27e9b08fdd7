#!/bin/sh
# update-rc.d of the simulated Pi: enable/disable/defaults/remove set the
# service's enablement.
# shellcheck source=_lib.sh
. /usr/local/sbin/_lib.sh
sim_begin "$@"

[ "$1" = -f ] && shift
sim_svc "$1"
if [ "$state" = absent ]; then
    echo "update-rc.d: error: cannot find a LSB script for $1" >&2
    exit 1
fi
case $2 in
    enable | defaults) sim_set_enabled "$svc" enabled ;;
    disable | remove) sim_set_enabled "$svc" disabled ;;
    *)
        echo "update-rc.d: error: unknown action $2" >&2
        exit 1
        ;;
esac
