#!/usr/bin/env bash
# brasa-screensaver run by the real screensaver daemon (Debian's xscreensaver) in a virtual X server: a settings
# file selecting only it, `xscreensaver-command -activate` puts the fire on the screen, `-deactivate` ends it.
# The daemon refuses to run display modes as root, so run as root it runs as an ordinary user made for the test.
# The mode keeps a core if it dies of a signal, and the test then fails at once with its backtrace.
# Usage: daemon_test.sh BRASA_SCREENSAVER
set -euo pipefail
source "$(dirname "$0")/../support/virtual_display.sh"
saver=$1
saver=$(realpath "$saver")
for tool in xscreensaver xscreensaver-command; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (the Debian package xscreensaver)"; exit 1; }
done
work=$(mktemp -d)
daemon_pid=""
if [ "$(id -u)" -eq 0 ]; then
    user=brasa-saver-test
    as_user() { runuser -u "$user" -- env HOME="$work/home" DISPLAY="$DISPLAY" PATH="$(dirname "$saver"):/usr/bin:/bin" "$@"; }
else
    user=$(id -un)
    as_user() { env HOME="$work/home" DISPLAY="$DISPLAY" PATH="$(dirname "$saver"):/usr/bin:/bin" "$@"; }
fi
end_test() {
    if [ -n "$daemon_pid" ]; then
        as_user xscreensaver-command -exit >/dev/null 2>&1 || true
        kill "$daemon_pid" 2>/dev/null || true
    fi
    end_virtual_session
}
trap end_test EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/daemon.log" ] && tail -n 20 "$work/daemon.log" >&2; exit 1; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
chmod 755 "$work"
# The daemon starts its modes in its own working folder (or its home), where their cores land.
mkdir -p "$work/cores"
chown "$user" "$work/cores"
start_virtual_display "$work" 800x600

# The daemon's settings: only this mode, no fading, no locking, no blanking of its own accord during the test.
# Nice 0: the daemon runs its modes at nice 10 by default, and on a machine busy with other work a mode so
# lowered gets too little of the processor to draw its first picture within the minute; whether it draws is
# what is checked here, not how the daemon shares the machine.
mkdir -p "$work/home"
cat >"$work/home/.xscreensaver" <<'SETTINGS'
mode:		one
selected:	0
timeout:	1:00:00
cycle:		1:00:00
lock:		False
fade:		False
unfade:		False
splash:		False
dpmsEnabled:	False
nice:		0
programs:	GL: brasa-screensaver --root \n
SETTINGS
chown -R "$user" "$work/home"

( ulimit -c unlimited 2>/dev/null || true; cd "$work/cores"; as_user xscreensaver -no-splash -verbose ) >"$work/daemon.log" 2>&1 &
daemon_pid=$!
deadline=$(( $(now_ms) + 30000 ))
until as_user xscreensaver-command -time >/dev/null 2>&1; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "the daemon does not answer after 30 s"
    kill -0 "$daemon_pid" 2>/dev/null || fail "the daemon ended"
    sleep 0.1
done

as_user xscreensaver-command -activate >/dev/null
deadline=$(( $(now_ms) + 60000 ))
n=0
until [ "$n" -ge 100 ]; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "no fire on the screen 60 s after -activate ($n fire pixels)"
    fail_if_cored "$saver" "$work/daemon.log" "$work/cores" "$work/home"
    n=$(root_fire_pixels "$work/root.png")
done
pid=$(sed -n 's/.*forked "brasa-screensaver --root" in pid \([0-9]*\).*/\1/p' "$work/daemon.log" | tail -n1)
[ -n "$pid" ] || fail "the daemon's log names no brasa-screensaver it started"
cp "$work/root.png" "$work/fire.png"
echo "-activate: the daemon started brasa-screensaver (pid $pid); $n fire pixels on the root"

as_user xscreensaver-command -deactivate >/dev/null
deadline=$(( $(now_ms) + 10000 ))
while kill -0 "$pid" 2>/dev/null; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "brasa-screensaver still runs 10 s after -deactivate"
    sleep 0.02
done
fail_if_cored "$saver" "$work/daemon.log" "$work/cores" "$work/home"
grep -q "brasa-screensaver: " "$work/daemon.log" && fail "brasa-screensaver complained: $(grep "brasa-screensaver: " "$work/daemon.log")"
echo "-deactivate: brasa-screensaver ended"
if [ -n "${BRASA_SCREENSHOT:-}" ]; then cp "$work/fire.png" "$BRASA_SCREENSHOT"; fi
echo "PASS"
