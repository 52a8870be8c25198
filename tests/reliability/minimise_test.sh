#!/usr/bin/env bash
# The real program minimised for real, in a virtual X server with a window manager to iconify it: while
# minimised it draws nothing, which shows as the processor time it uses (painting is nearly all of it: software
# GL draws the whole window many times a second); once restored it draws again at once.
# Usage: minimise_test.sh BRASA
set -euo pipefail
source "$(dirname "$0")/../support/virtual_display.sh"
brasa=$(realpath "$1")
work=$(mktemp -d)
trap end_virtual_session EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

start_virtual_display "$work" 1024x768
start_window_manager "$work"

start_program "$work/brasa.log" "$brasa"
win=$(wait_for_window '^Brasa$' 20) || fail "no window named Brasa within 20 s"

# Processor time (user + system, in clock ticks) the program uses over 3 s.
cpu() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
cpu_over_3s() {
    local a b
    a=$(cpu)
    sleep 3
    b=$(cpu)
    echo $((b - a))
}
state() { xprop -id "$win" WM_STATE | sed -n 's/.*window state: //p'; }
drawing() { window_drawing "$win" "$work"; }
is_state() { [ "$(state)" = "$1" ]; }

drawing || fail "not drawing before the test starts"

for round in 1 2; do
    # Measured just before each minimise, so that the three figures compared see the same load on the machine.
    shown=$(cpu_over_3s)
    timeout 10 xdotool windowminimize --sync "$win" || fail "cannot minimise the window"
    eventually is_state Iconic || fail "round $round: window state $(state) after minimising"
    hidden=$(cpu_over_3s)

    timeout 10 xdotool windowactivate --sync "$win" 2>/dev/null || fail "cannot restore the window"
    eventually is_state Normal || fail "round $round: window state $(state) after restoring"
    drawing || fail "round $round: the picture stays the same for 30 s after restoring: not drawing"
    restored=$(cpu_over_3s)
    echo "round $round: processor ticks over 3 s: shown $shown, minimised $hidden, restored $restored"
    # A quarter leaves room for the timers and the turn, which go on, and is still far below any drawing.
    [ $((hidden * 4)) -lt "$shown" ] || fail "round $round: minimised it still used $hidden ticks in 3 s (shown: $shown)"
    [ $((restored * 2)) -gt "$shown" ] || fail "round $round: restored it used only $restored ticks in 3 s (shown: $shown)"
done
echo "PASS"
