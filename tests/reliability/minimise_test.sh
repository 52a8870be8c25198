#!/usr/bin/env bash
# The real program minimised for real, in a virtual X server with a window manager to iconify it: while
# minimised it draws nothing, and once restored it draws again at once.
# What shows whether it draws is the GL driver's own work, counted, not timed: the software driver's rasterizer
# threads (llvmpipe-N) run only to draw, so while the program draws nothing they are not switched in even once.
# A count that must stay still does not move with the machine's load, as processor time over a few seconds does.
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

# Times the rasterizer threads have been switched in (voluntary and forced context switches, all threads).
rasterizer_runs() {
    local task n=0 found=""
    for task in "/proc/$app_pid/task"/*; do
        case "$(cat "$task/comm" 2>/dev/null)" in llvmpipe-*) ;; *) continue ;; esac
        found=1
        n=$((n + $(awk '/^(non)?voluntary_ctxt_switches:/ { k += $2 } END { print k + 0 }' "$task/status")))
    done
    [ -n "$found" ] || fail "the GL driver runs no rasterizer threads (llvmpipe-N): $(cat /proc/$app_pid/task/*/comm | tr '\n' ' ')"
    echo "$n"
}
# Processor ticks the program has used, user and system: printed for the record, never compared.
cpu() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
state() { xprop -id "$win" WM_STATE | sed -n 's/.*window state: //p'; }
drawing() { window_drawing "$win" "$work"; }
is_state() { [ "$(state)" = "$1" ]; }
# Whether the rasterizers stay still for half a second: the program has seen the minimise and finished the
# frame it was drawing, however long a busy machine made it take.
settled() {
    local a
    a=$(rasterizer_runs)
    sleep 0.5
    [ "$(rasterizer_runs)" = "$a" ]
}
# Whether the rasterizers have run since the count $1.
ran_since() { [ "$(rasterizer_runs)" -gt "$1" ]; }

drawing || fail "not drawing before the test starts"
rasterizer_runs >/dev/null

for round in 1 2; do
    shown_at=$(rasterizer_runs)
    timeout 10 xdotool windowminimize --sync "$win" || fail "cannot minimise the window"
    eventually is_state Iconic || fail "round $round: window state $(state) after minimising"
    eventually settled || fail "round $round: minimised, it still draws after 30 s"
    # Three seconds of the timers and the turn going on, 300 animation ticks: not one of them may draw.
    hidden_at=$(rasterizer_runs)
    hidden_cpu=$(cpu)
    sleep 3
    hidden_runs=$(( $(rasterizer_runs) - hidden_at ))
    hidden_ticks=$(( $(cpu) - hidden_cpu ))

    restored_at=$(rasterizer_runs)
    restored_cpu=$(cpu)
    timeout 10 xdotool windowactivate --sync "$win" 2>/dev/null || fail "cannot restore the window"
    eventually is_state Normal || fail "round $round: window state $(state) after restoring"
    eventually ran_since "$restored_at" || fail "round $round: restored, the GL driver draws nothing for 30 s"
    drawing || fail "round $round: the picture stays the same for 30 s after restoring: not drawing"
    echo "round $round: rasterizer runs: shown $((hidden_at - shown_at)) until settled after the minimise," \
         "minimised $hidden_runs in 3 s, restored $(( $(rasterizer_runs) - restored_at ));" \
         "processor ticks minimised $hidden_ticks in 3 s, restored $(( $(cpu) - restored_cpu ))"
    [ "$hidden_runs" -eq 0 ] || fail "round $round: minimised, the GL driver ran $hidden_runs times in 3 s: it draws"
done
echo "PASS"
