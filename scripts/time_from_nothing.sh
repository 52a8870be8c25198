#!/usr/bin/env bash
# Times the README's two commands as a newcomer meets them: in a clean Debian 12 root (minbase, with make, git
# and ca-certificates only) made by mmdebstrap, into which this checkout is cloned.
#   1. `make run` until the window named Brasa is on the screen (an Xvfb of this machine, shared into the root);
#   2. in a second clean root, `make test` until the suite ends.
# Each from nothing: the packages are downloaded and installed, the tree configured and built. Needs root (for
# the chroot and its mounts), mmdebstrap, Xvfb and xdotool on this machine, and Debian's archive.
#
#   sudo scripts/time_from_nothing.sh [run|test|both]   (default both)
#
# Environment: ROOT_TARBALL, a tarball of such a root to start from instead of running mmdebstrap each time;
# KEEP=1 leaves the roots in place.
set -euo pipefail
what=${1:-both}
checkout=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "time_from_nothing.sh: needs root (chroot, mounts)" >&2; exit 1; }
for tool in mmdebstrap Xvfb xdotool git; do
    command -v "$tool" >/dev/null || { echo "time_from_nothing.sh: $tool is not installed" >&2; exit 1; }
done
scratch=$(mktemp -d /var/tmp/brasa-fresh.XXXXXX)
mounts=()
xvfb_pid=""
cleanup() {
    local m
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
    [ -n "${KEEP:-}" ] || rm -rf "$scratch"
}
trap cleanup EXIT

# A clean root in $1 with this checkout cloned to /src, the mounts a desktop program and its tests need.
make_root() {
    local root=$1
    mkdir -p "$root"
    if [ -n "${ROOT_TARBALL:-}" ]; then
        tar -C "$root" -xf "$ROOT_TARBALL"
    else
        mmdebstrap --quiet --variant=minbase --include=make,git,ca-certificates bookworm "$root" \
            "deb http://deb.debian.org/debian bookworm main" \
            "deb http://deb.debian.org/debian bookworm-updates main" \
            "deb http://deb.debian.org/debian-security bookworm-security main"
    fi
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    git clone --quiet "$checkout" "$root/src"
    # The root a mount of its own, as / is on a machine: a test that makes its mounts private in a namespace of
    # its own (unshare --mount) needs / to be one.
    mount --bind "$root" "$root" && mounts+=("$root")
    mount -t proc proc "$root/proc" && mounts+=("$root/proc")
    mount --rbind /sys "$root/sys" && mounts+=("$root/sys")
    mount --rbind /dev "$root/dev" && mounts+=("$root/dev")
    mount -t tmpfs tmpfs "$root/tmp" && mounts+=("$root/tmp")
}

elapsed() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { s = b - a; printf "%d min %02d s", s / 60, s % 60 }'; }

if [ "$what" = run ] || [ "$what" = both ]; then
    root="$scratch/run"
    make_root "$root"
    # The window shows on an X server of this machine, whose socket the root shares.
    exec 3<>"$scratch/displayfd"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    until [ -s "$scratch/displayfd" ]; do sleep 0.1; done
    display=":$(head -n1 "$scratch/displayfd")"
    mkdir -p "$root/tmp/.X11-unix"
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" && mounts+=("$root/tmp/.X11-unix")
    start=$EPOCHREALTIME
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DISPLAY="$display" \
        sh -c 'cd /src && make run' >"$scratch/run.log" 2>&1 &
    runner=$!
    until win=$(DISPLAY=$display xdotool search --onlyvisible --name '^Brasa$' 2>/dev/null | head -n1) && [ -n "$win" ]; do
        kill -0 "$runner" 2>/dev/null || { tail -n 30 "$scratch/run.log"; echo "make run ended without a window" >&2; exit 1; }
        sleep 0.2
    done
    echo "make run, from nothing to the window on screen: $(elapsed "$start")"
    kill "$(DISPLAY=$display xdotool getwindowpid "$win")"
    wait "$runner" || true
fi

if [ "$what" = test ] || [ "$what" = both ]; then
    root="$scratch/test"
    make_root "$root"
    start=$EPOCHREALTIME
    status=0
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root sh -c 'cd /src && make test' \
        >"$scratch/test.log" 2>&1 || status=$?
    echo "make test, from nothing to the suite's end: $(elapsed "$start") (exit status $status)"
    grep -E 'tests passed|tests failed|did not run' "$scratch/test.log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$scratch/test.log"
        exit 1
    fi
fi
