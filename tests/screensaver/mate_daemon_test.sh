#!/usr/bin/env bash
# brasa-screensaver run by MATE's screensaver daemon, as installed: the build is installed for /usr into a
# scratch folder, and that folder's display modes and screensaver entries are put in place of the system's
# (bind mounts in a mount namespace of the test's own: the daemon runs display modes only from its own
# folders, and nothing outside the test is touched). Then, in a virtual X server and a D-Bus session of their
# own, with the daemon's settings choosing only this mode: `mate-screensaver-command --activate` puts the fire
# on the screen, `--deactivate` ends the mode, and the daemon goes on.
# Needs root (the mount namespace).
# Usage: mate_daemon_test.sh CMAKE BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/virtual_display.sh"
fail() { echo "FAIL: $*" >&2; [ -f "${work:-}/daemon.log" ] && grep -v '^\s*$' "$work/daemon.log" | tail -n 20 >&2; exit 1; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

if [ "${1:-}" != --in-session ]; then
    cmake=$1 build=$2
    for tool in Xvfb dbus-run-session unshare mount mate-screensaver mate-screensaver-command gsettings import convert; do
        command -v "$tool" >/dev/null ||
            fail "$tool is missing (Debian packages xvfb, dbus, util-linux, mount, mate-screensaver, libglib2.0-bin, imagemagick)"
    done
    [ "$(id -u)" -eq 0 ] || fail "the test needs root, for the mount namespace that puts the installed files in place"
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    DESTDIR="$work/root" "$cmake" --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
        fail "cmake --install failed: $(cat "$work/install.log")"
    installed=$work/root/usr
    [ -f "$installed/share/applications/screensavers/brasa-screensaver.desktop" ] ||
        fail "the install put no entry in share/applications/screensavers"
    # The session's own home, runtime folder and desktop, set before the bus starts: the settings service the
    # bus starts takes them from it. XDG_CURRENT_DESKTOP is what a MATE session sets (the entry is for MATE).
    mkdir -p "$work/home" && mkdir -p -m 700 "$work/runtime"
    status=0
    HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CURRENT_DESKTOP=MATE \
        unshare --mount --propagation private -- dbus-run-session -- "$0" --in-session "$work" "$installed" || status=$?
    exit "$status"
fi

work=$2 installed=$3
xvfb_pid="" daemon_pid=""
end_test() {
    if [ -n "$daemon_pid" ]; then
        mate-screensaver-command --exit >/dev/null 2>&1 || true
        kill "$daemon_pid" 2>/dev/null || true
    fi
    end_virtual_session
}
trap end_test EXIT
mount --bind "$installed/libexec/xscreensaver" /usr/libexec/xscreensaver
mount --bind "$installed/share/applications/screensavers" /usr/share/applications/screensavers
start_virtual_display "$work" 800x600

# The daemon's settings: this mode alone, no lock.
gsettings set org.mate.screensaver mode "'single'"
gsettings set org.mate.screensaver themes "['screensavers-brasa-screensaver']"
gsettings set org.mate.screensaver lock-enabled false
[ "$(gsettings get org.mate.screensaver themes)" = "['screensavers-brasa-screensaver']" ] ||
    fail "the settings did not take: themes $(gsettings get org.mate.screensaver themes)"

# The daemon, and the modes it starts, in a folder where a mode that dies of a signal leaves its core;
# --debug logs the command it runs and the mode's output.
mkdir -p "$work/cores"
( ulimit -c unlimited 2>/dev/null || true; cd "$work/cores"; exec mate-screensaver --no-daemon --debug ) \
    >"$work/daemon.log" 2>&1 &
daemon_pid=$!
deadline=$(( $(now_ms) + 30000 ))
until mate-screensaver-command --query >/dev/null 2>&1; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "the daemon does not answer after 30 s"
    kill -0 "$daemon_pid" 2>/dev/null || fail "the daemon ended"
    sleep 0.1
done

# Whether the daemon's answer to --query says TEXT. (Read from a file: grep -q in a pipe would stop reading
# at the first line and fail the command with SIGPIPE.)
daemon_says() {
    mate-screensaver-command --query >"$work/query.txt" 2>&1 || true
    grep -q "$1" "$work/query.txt"
}
saver_pid() { ps --ppid "$daemon_pid" -o pid=,comm= | awk '$2 == "brasa-screensav" { print $1 }'; }

# Processor time (user and system, every thread) process PID has used so far, in milliseconds; 0 once it is gone.
cpu_ms() {
    awk -v hz="$(getconf CLK_TCK)" '{ printf "%d", ($14 + $15) * 1000 / hz }' "/proc/$1/stat" 2>/dev/null || echo 0
}

# The daemon runs its modes at nice 10, so on a machine busy with other work the mode gets only a small share of
# the processor and takes that much longer to draw. What the mode may take is bounded by the processor time it
# has had (a start that draws nothing in 20 s of it is broken, whatever else runs), with a clock bound only as a
# backstop within the test's own time limit.
mate-screensaver-command --activate >/dev/null
started=$(now_ms)
deadline=$(( started + 150000 ))
n=0 pid="" used=0
until [ "$n" -ge 100 ]; do
    kill -0 "$daemon_pid" 2>/dev/null || fail "the daemon ended"
    fail_if_cored "$installed/libexec/xscreensaver/brasa-screensaver" "$work/daemon.log" "$work/cores"
    [ -n "$pid" ] || pid=$(saver_pid)
    [ -z "$pid" ] || used=$(cpu_ms "$pid")
    [ "$used" -lt 20000 ] ||
        fail "no fire on the screen after the mode had 20 s of processor time ($n fire pixels)"
    [ "$(now_ms)" -lt "$deadline" ] ||
        fail "no fire on the screen 150 s after --activate ($n fire pixels; the mode ${pid:+(pid $pid) }had ${used} ms of processor time, load $(cut -d' ' -f1-3 /proc/loadavg))"
    n=$(root_fire_pixels "$work/root.png")
done
grep -q "Setting command for job: '/usr/libexec/xscreensaver/brasa-screensaver --root'" "$work/daemon.log" ||
    fail "the daemon ran something else: $(grep 'Setting command for job' "$work/daemon.log")"
pid=$(saver_pid)
[ -n "$pid" ] || fail "no brasa-screensaver runs under the daemon while the fire is on the screen"
cp "$work/root.png" "$work/fire.png"
daemon_says "is active" || fail "the daemon says: $(cat "$work/query.txt")"
echo "--activate: the daemon runs brasa-screensaver --root (pid $pid); $n fire pixels on the root after $(( $(now_ms) - started )) ms, $(cpu_ms "$pid") ms of the mode's processor time"

mate-screensaver-command --deactivate >/dev/null
deadline=$(( $(now_ms) + 10000 ))
while kill -0 "$pid" 2>/dev/null; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "brasa-screensaver still runs 10 s after --deactivate"
    sleep 0.02
done
deadline=$(( $(now_ms) + 10000 ))
until daemon_says "is inactive"; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "the daemon is still active 10 s after --deactivate"
    sleep 0.05
done
kill -0 "$daemon_pid" 2>/dev/null || fail "the daemon ended with the mode"
fail_if_cored "$installed/libexec/xscreensaver/brasa-screensaver" "$work/daemon.log" "$work/cores"
# The mode's own output comes into the daemon's log; it has nothing to complain of.
if grep -q "command output: .*brasa-screensaver" "$work/daemon.log"; then
    fail "brasa-screensaver complained: $(grep "command output: .*brasa-screensaver" "$work/daemon.log")"
fi
echo "--deactivate: brasa-screensaver ended, the daemon is inactive and still runs"
if [ -n "${BRASA_SCREENSHOT:-}" ]; then cp "$work/fire.png" "$BRASA_SCREENSHOT"; fi
echo "PASS"
