#!/usr/bin/env bash
# Times the README's two commands as a newcomer meets them: in a clean Debian root of the release asked (minbase,
# with make, git and ca-certificates only) made by mmdebstrap, into which this checkout is cloned.
#   1. `make run` until the window named Brasa is on the screen (an Xvfb of this machine, shared into the root);
#   2. in a second clean root, `make test` until the suite ends; a failing suite fails the script.
# Each from nothing: the packages are downloaded and installed, the tree configured and built. Needs root (for
# the chroot and its mounts), mmdebstrap, Xvfb and xdotool on this machine, Debian's keys for the release
# (debian-archive-keyring) and Debian's archive. The root's apt sources are this machine's own, with its
# release's name swapped for the one asked (scripts/apt_sources.sh).
#
#   sudo scripts/time_from_nothing.sh [run|test|both] [RELEASE]   (default both, this machine's release;
#                                                                  e.g. bookworm for Debian 12, trixie for 13)
#
# Environment: ROOT_TARBALL, a tarball of such a root to start from instead of running mmdebstrap each time;
# KEEP=1 leaves the roots in place; BRASA_WERROR is passed on to make in the root (CI sets ON: warnings are errors).
set -euo pipefail
what=${1:-both}
release=${2:-$(. /etc/os-release && echo "${VERSION_CODENAME:-}")}
checkout=$(cd "$(dirname "$0")/.." && pwd)
case $what in run|test|both) ;; *) echo "time_from_nothing.sh: \"$what\" is not run, test or both" >&2; exit 1 ;; esac
[ -n "$release" ] || { echo "time_from_nothing.sh: no release given and /etc/os-release names none" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "time_from_nothing.sh: needs root (chroot, mounts)" >&2; exit 1; }
for tool in mmdebstrap Xvfb xdotool git; do
    command -v "$tool" >/dev/null || { echo "time_from_nothing.sh: $tool is not installed" >&2; exit 1; }
done
sources=$("$checkout/scripts/apt_sources.sh" "$release")
# mmdebstrap checks the archive with this machine's apt keys; Debian ships each release's in
# debian-archive-keyring, and Debian 12's carries Debian 13's since 2023.3+deb12u2.
if ! compgen -G "/usr/share/keyrings/debian-archive-$release-*" >/dev/null &&
   ! compgen -G "/etc/apt/trusted.gpg.d/debian-archive-$release-*" >/dev/null; then
    echo "time_from_nothing.sh: this machine has no Debian archive keys for $release;" \
         "install the current debian-archive-keyring (apt-get install debian-archive-keyring)" >&2
    exit 1
fi
werror=()
[ -z "${BRASA_WERROR:-}" ] || werror=(BRASA_WERROR="$BRASA_WERROR")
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
        local mirrors
        mapfile -t mirrors <<<"$sources"
        mmdebstrap --quiet --variant=minbase --include=make,git,ca-certificates "$release" "$root" "${mirrors[@]}"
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
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DISPLAY="$display" ${werror[@]+"${werror[@]}"} \
        sh -c 'cd /src && make run' >"$scratch/run.log" 2>&1 &
    runner=$!
    until win=$(DISPLAY=$display xdotool search --onlyvisible --name '^Brasa$' 2>/dev/null | head -n1) && [ -n "$win" ]; do
        kill -0 "$runner" 2>/dev/null || { tail -n 30 "$scratch/run.log"; echo "make run ended without a window" >&2; exit 1; }
        sleep 0.2
    done
    echo "$release: make run, from nothing to the window on screen: $(elapsed "$start")"
    kill "$(DISPLAY=$display xdotool getwindowpid "$win")"
    wait "$runner" || true
fi

if [ "$what" = test ] || [ "$what" = both ]; then
    root="$scratch/test"
    make_root "$root"
    start=$EPOCHREALTIME
    status=0
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root ${werror[@]+"${werror[@]}"} \
        sh -c 'cd /src && make test' \
        >"$scratch/test.log" 2>&1 || status=$?
    echo "$release: make test, from nothing to the suite's end: $(elapsed "$start") (exit status $status)"
    grep -E 'tests passed|tests failed|did not run' "$scratch/test.log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$scratch/test.log"
        exit 1
    fi
fi
