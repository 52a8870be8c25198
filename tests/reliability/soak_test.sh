#!/usr/bin/env bash
# Soak: the real program in a virtual X server under a stream of random input (moves, clicks, Shift-clicks,
# drags, keys, wheel turns, resizes from 1 x 1 to nearly the whole 1920 x 1200 screen, and minimise and
# restore when a window manager is installed), for BRASA_SOAK_SECONDS (60 by default, which is what the test
# suite runs; BRASA_SOAK_SECONDS=600 is the long mode to run by hand before a release).
#
# Every cycle ends with the window back at its own size, where it must still answer: the window is there, two
# screenshots a moment apart differ (it is drawing), and Home and End put the thumb at the ends of the bar.
# Resident memory (VmRSS) is read at that same moment of every cycle, so the window's size, which sets the
# size of the GL buffers, is the same at each reading. Once the fire is full and a warm-up has taken the
# window through its extreme sizes (the first reading at 10 s or later), it must stay flat: from that reading
# to the last it may grow by less than BRASA_SOAK_MAX_GROWTH_KB (3 MiB by default). The readings of a sound
# run stay within a few hundred kB, while at tens of frames a second a leak of a kilobyte a frame passes the
# limit within the 60 s run, and one of a hundred bytes within the 600 s one; a window-sized buffer kept per
# resize passes it at once.
# Finally a WM_DELETE_WINDOW request must end the program with status 0.
# Usage: soak_test.sh BRASA X11_CLOSE
set -euo pipefail
source "$(dirname "$0")/../support/virtual_display.sh"
brasa=$(realpath "$1")
x11close=$(realpath "$2")
duration=${BRASA_SOAK_SECONDS:-60}
max_growth_kb=${BRASA_SOAK_MAX_GROWTH_KB:-3072}
seed=${BRASA_SOAK_SEED:-$(( $(date +%s) % 32768 ))}
work=$(mktemp -d)
win=""
trap end_virtual_session EXIT
fail() {
    echo "FAIL: $*" >&2
    # BRASA_SOAK_KEEP=DIR keeps the last screenshots and logs there for a look at what went wrong.
    if [ -n "${BRASA_SOAK_KEEP:-}" ]; then
        mkdir -p "$BRASA_SOAK_KEEP"
        cp "$work"/*.png "$work"/*.log "$BRASA_SOAK_KEEP"/ 2>/dev/null || true
        xdotool getwindowgeometry "$win" >"$BRASA_SOAK_KEEP/geometry.txt" 2>&1 || true
    fi
    [ -s "$work/brasa.log" ] && { echo "program output:" >&2; tail -n 20 "$work/brasa.log" >&2; }
    exit 1
}
RANDOM=$seed
echo "soak: ${duration} s, seed $seed (BRASA_SOAK_SEED=$seed repeats the choices)"

# A private X server, large enough for windows bigger than the designed one.
start_virtual_display "$work" 1920x1200

# Minimising needs a window manager to iconify the window.
start_window_manager "$work"

# The program runs as a user starts it: nothing in its environment tunes the C library's allocator, so what is
# measured is the memory policy the program sets for itself. A developer's own tuning is taken out too.
for v in $(compgen -e); do
    case $v in MALLOC_* | GLIBC_TUNABLES) unset "$v" ;; esac
done
start_program "$work/brasa.log" "$brasa"
win=$(wait_for_window '^Brasa$' 60) || fail "no window named Brasa within 60 s"
start=$SECONDS

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status"; }
geometry() { xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p'; }
wm_state() { xprop -id "$win" WM_STATE | sed -n 's/.*window state: //p'; }
width() { geometry | cut -dx -f1; }
pick() { local a=("$@"); echo "${a[RANDOM % ${#a[@]}]}"; }
between() { echo $(($1 + RANDOM % ($2 - $1 + 1))); }


# xdotool, but never stuck: a request the server or the window manager does not answer fails the step.
xdo() { timeout 5 xdotool "$@"; }

# One random action. Pointer positions favour the bar's row at the bottom of whatever size the window has,
# and may fall outside the window on every side.
act() {
    local w h x y action
    read -r w h < <(geometry | tr x ' ')
    x=$(between -20 $((w + 20)))
    if ((RANDOM % 3)); then y=$((h - 16 + RANDOM % 9 - 4)); else y=$(between -20 $((h + 20))); fi
    action=$((RANDOM % 20))
    # Buttons are pressed on the window or beside or below it, never above: there lies the window manager's title
    # bar, whose buttons maximise the window (which then keeps the screen's size whatever is asked) or close it.
    ((action < 4 || y >= 0)) || y=$((-y))
    case $action in
    0 | 1 | 2 | 3) xdo mousemove --window "$win" -- "$x" "$y" ;;
    4 | 5) xdo mousemove --window "$win" -- "$x" "$y" click 1 ;;
    6) xdo mousemove --window "$win" -- "$x" "$y" keydown shift click 1 keyup shift ;;
    7 | 8)
        # A drag, held for a moment like a person would.
        xdo mousemove --window "$win" -- "$x" "$y" mousedown 1
        for _ in 1 2 3; do
            xdo mousemove --window "$win" -- "$(between -40 $((w + 40)))" "$((y + RANDOM % 21 - 10))"
            sleep 0.05
        done
        sleep "0.$((RANDOM % 4))"
        xdo mouseup 1 ;;
    9) xdo mousemove --window "$win" -- "$x" "$y" mousedown 1 sleep "0.$((RANDOM % 6 + 1))" mouseup 1 ;;
    10 | 11 | 12) xdo key "$(pick Left Right Up Down Home End Tab shift+Tab a space Return Escape)" ;;
    13) xdo mousemove --window "$win" -- "$x" "$y" click "$(pick 4 5)" ;;
    14 | 15)
        local size
        size=$(pick 1x1 454x1 1x593 2x2 454x593 1900x1150 "$(between 1 1900)x$(between 1 1150)" 320x200)
        xdo windowsize "$win" "${size%x*}" "${size#*x}" ;;
    16)
        xdo windowminimize --sync "$win"
        sleep "0.$((RANDOM % 5 + 1))"
        xdo windowactivate --sync "$win" 2>/dev/null ;;
    *) xdo windowfocus "$win" key "$(pick Right Left)" ;;
    esac
}

# Runs a check until it passes, 30 times at most, 0.3 s apart: a loaded machine may take a while to draw what
# was asked.
eventually() {
    local i
    for i in $(seq 30); do
        "$@" && return 0
        sleep 0.3
    done
    return 1
}
drawing() { window_drawing "$win" "$work"; }
thumb_near() {
    local x
    x=$(thumb_x 577)
    [ "$x" -ge $(($1 - 1)) ] && [ "$x" -le $(($1 + 1)) ]
}

# Back to the designed size and in front, then checks that the program still draws and answers.
home_and_check() {
    xdo mouseup 1 2>/dev/null || true
    xdo windowactivate --sync "$win" 2>/dev/null || true
    # A window still minimised keeps its size: the request would wait for a change that does not come.
    eventually eval '[ "$(wm_state)" = Normal ]' || fail "the window is not back from minimised (WM_STATE $(wm_state))"
    # The new size is waited for below, with the other checks' deadline.
    xdo windowsize "$win" 454 593 || fail "cannot ask for 454x593"
    # Fully on the screen: the window manager may have pushed it past an edge, and a screenshot of the window
    # holds only its visible part, which would shift every position read from it.
    xdo windowmove --sync "$win" 100 100 || true
    # The pointer away from the bar, so that nothing is pressed or hovered there.
    xdo mousemove --window "$win" 10 10 || true
    eventually eval '[ "$(geometry)" = "454x593" ]' || fail "window is $(geometry) after asking for 454x593"
    drawing || fail "the window's picture stays the same for 30 s: not drawing"
    # The keys go to the window with the input focus, so that must be the program's before they are sent.
    xdo windowfocus --sync "$win" || true
    eventually eval '[ "$(xdotool getwindowfocus)" = "$win" ]' || fail "the window does not take the input focus"
    xdo key Tab Home
    if ! eventually thumb_near 69; then
        # Seen before as a picture with no thumb where it belongs after quick runs of resizes. The soak gives the
        # program no second chance: it fails, saying what the picture and the focus were.
        local blank focus
        blank=$(convert "$work/shot.png" -format '%[fx:int(100*maxima.r*(1-standard_deviation.r))]' info: 2>/dev/null || echo "?")
        focus=$(xdotool getwindowfocus 2>/dev/null || echo "?")
        [ -n "${BRASA_SOAK_KEEP:-}" ] && mkdir -p "$BRASA_SOAK_KEEP" && cp "$work/shot.png" "$BRASA_SOAK_KEEP/stale-$cycle.png"
        fail "cycle $cycle: after Tab Home the thumb is at x=$(thumb_x 577), expected 69 (picture uniformity $blank %, focus on window $focus, the program's is $win)"
    fi
    xdo key End
    eventually thumb_near 384 || fail "after End the thumb is at x=$(thumb_x 577), expected 384"
}

# Warm-up: every kind of size once, and a minimise, so the buffers for the largest window have been made
# before the first reading that counts. Each size is waited for; at the sizes with room for the fire, so is a
# frame drawn there.
for size in 1x1 1900x1150 454x1 1x593 454x593; do
    xdo windowsize --sync "$win" "${size%x*}" "${size#*x}" || fail "cannot size the window to $size"
    eventually eval '[ "$(geometry)" = "$size" ]' || fail "window is $(geometry) after asking for $size"
    case $size in 1900x1150 | 454x593) drawing || fail "not drawing at $size" ;; esac
done
xdo windowminimize --sync "$win" || fail "cannot minimise the window"
eventually eval '[ "$(wm_state)" = "Iconic" ]' || fail "window state $(wm_state) after minimising"
xdo windowactivate --sync "$win" 2>/dev/null || true
eventually eval '[ "$(wm_state)" = "Normal" ]' || fail "window state $(wm_state) after restoring"
drawing || fail "not drawing after restoring"

cycle=0
refused=0
baseline=""
readings=()
peak=0
while true; do
    cycle=$((cycle + 1))
    # A cycle of random input, about 8 s, with a reading of memory every 2 s for the peak.
    cycle_end=$((SECONDS + 8))
    next_read=$((SECONDS + 2))
    actions=0
    while [ $SECONDS -lt $cycle_end ]; do
        # A request the window manager or a loaded server did not carry out in time is not the program's
        # fault; a window that went away is.
        act || { xdotool getwindowname "$win" >/dev/null 2>&1 || fail "the window is gone"; refused=$((refused + 1)); }
        actions=$((actions + 1))
        sleep "0.0$((RANDOM % 10))"
        if [ $SECONDS -ge $next_read ]; then
            r=$(rss_kb)
            [ "$r" -gt "$peak" ] && peak=$r
            next_read=$((SECONDS + 2))
        fi
    done
    home_and_check
    r=$(rss_kb)
    readings+=("$r")
    elapsed=$((SECONDS - start))
    echo "cycle $cycle at ${elapsed} s: $actions actions, VmRSS ${r} kB at 454x593"
    # The fire is full after a second; the reading after the first 10 s is the settled one.
    if [ -z "$baseline" ] && [ $elapsed -ge 10 ]; then baseline=$r; fi
    [ $elapsed -ge "$duration" ] && break
done

last=${readings[-1]}
growth=$((last - baseline))
echo "memory: ${baseline} kB after warm-up, ${last} kB at the end, growth ${growth} kB (limit ${max_growth_kb} kB), peak during input ${peak} kB"
[ "$growth" -lt "$max_growth_kb" ] || fail "resident memory grew by ${growth} kB over the soak"

# Closing through WM_DELETE_WINDOW ends the program with status 0.
program_may_end
"$x11close" "$win"
program_end_status 10 || fail "still running 10 s after the close request"
[ "$program_status" -eq 0 ] || fail "exit status $program_status after the close request"
echo "PASS: ${cycle} cycles in $((SECONDS - start)) s ($refused input requests not carried out), closed with status 0"
