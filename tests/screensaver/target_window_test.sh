#!/usr/bin/env bash
# brasa-screensaver in a real X server, drawing into windows this test makes as a screensaver daemon makes
# them: named by --window-id, or by XSCREENSAVER_WINDOW with --root; at 1 x 1 and resized while it draws;
# ended by SIGTERM and SIGINT; in a window of its own; and its answers to bad arguments and missing windows.
# Usage: target_window_test.sh BRASA_SCREENSAVER X11_TARGET X11_CLOSE
set -euo pipefail
source "$(dirname "$0")/../support/virtual_display.sh"
saver=$1
x11target=$2
x11close=$3
work=$(mktemp -d)
target_pids=()
end_test() {
    local pid
    for pid in "${target_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    end_virtual_session
}
trap end_test EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

start_virtual_display "$work" 1024x768

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# A plain window of W x H [of depth D] at the top-left corner, kept until its helper is killed. Sets $win.
make_target() {
    local fifo="$work/target-$1x$2"
    rm -f "$fifo" && mkfifo "$fifo"
    "$x11target" "$@" >"$fifo" </dev/null &
    target_pids+=($!)
    read -r -t 10 win <"$fifo" || fail "x11-target $1 x $2 made no window"
}

# Fire pixels in window $1: bright orange, as only the flames are drawn.
fire_pixels() {
    import -window "$1" "$work/shot.png" 2>/dev/null || { echo 0; return; }
    convert "$work/shot.png" -depth 8 rgb:- | od -An -v -tu1 -w3 |
        awk '$1 > 200 && $2 > 75 && $2 < 230 && $3 < 100 && $1 - $3 > 115 { k++ } END { print k + 0 }'
}

# Waits (at most 60 s: the fire takes a second or two to grow) until window $1 shows at least 100 fire pixels.
wait_for_fire() {
    local deadline=$(( $(now_ms) + 60000 )) n=0
    while [ "$(now_ms)" -lt "$deadline" ]; do
        n=$(fire_pixels "$1")
        [ "$n" -ge 100 ] && { echo "$n"; return 0; }
        ! program_ended || fail "brasa-screensaver ended"
    done
    fail "no fire in window $1 after 60 s ($n fire pixels)"
}

# R + G + B of pixel ($2, $3) of picture $1: the windows start black, so above a few it is the fire's picture.
brightness() { convert "$1" -format "%[fx:int(255 * (p{$2,$3}.r + p{$2,$3}.g + p{$2,$3}.b))]" info:; }

# The wind bar is a grey gradient across the bottom 30 pixels, 50 pixels in from each side: on its middle row
# every pixel is an exact grey (R = G = B). The ground there has far fewer. Prints the grey share in percent.
bar_grey_percent() {
    local w=$2 h=$3
    import -window "$1" "$work/bar.png"
    convert "$work/bar.png" -crop "$(( w - 120 ))x1+60+$(( h - 15 ))" +repage -depth 8 rgb:- | od -An -v -tu1 -w3 |
        awk '{ n++; if ($1 == $2 && $2 == $3) k++ } END { print int(100 * k / n) }'
}

# Sends signal $1 to the program and waits for its end; fails unless it ends with 0, having used at most 200 ms
# of processor time after the signal: it finishes the frame in progress and closes, and draws no more. Processor
# time, not the time on the clock: on a busy machine the program waits its turn for a processor, and the end
# takes longer on the clock for that alone, and so does the X server it closes its connection to (on 2 cores
# some 130 ms on a quiet machine, 2 s at a load of 20, for some 80 ms of processor time either way). Leaves the
# milliseconds on the clock in $took (from the shell's own clock as the signal is sent to the moment the
# watcher's wait saw the end, so no fork of the test's own adds to it) and the processor milliseconds in
# $spent; the program is killed if it still runs after 10 s.
stop_saver() {
    local sent before
    program_may_end
    before=$(program_cpu_now_ms)
    sent=${EPOCHREALTIME/./}
    kill "-$1" "$app_pid"
    program_end_status 10 || { kill -KILL "$app_pid"; fail "still running 10 s after SIG$1"; }
    took=$(( (program_ended_us - sent) / 1000 ))
    spent=$(( program_cpu_ms - before ))
    [ "$program_status" -eq 0 ] || fail "exit status $program_status after SIG$1; log: $(cat "$work/saver.log")"
    [ "$spent" -le 200 ] ||
        fail "after SIG$1 it used $spent ms of processor time to end ($took ms on the clock), more than 200; log: $(cat "$work/saver.log")"
    [ ! -s "$work/saver.log" ] || fail "it printed: $(cat "$work/saver.log")"
}

# 1. --window-id: the fire in the window, no bar; SIGTERM ends it, leaving a whole last frame.
make_target 454 593
start_program "$work/saver.log" "$saver" --window-id "$win"
n=$(wait_for_fire "$win")
grey=$(bar_grey_percent "$win" 454 593)
[ "$grey" -lt 50 ] || fail "the wind bar is drawn: $grey % of its row is its grey"
stop_saver TERM
echo "--window-id $win (454 x 593): $n fire pixels, bar row $grey % grey; SIGTERM ended it in $took ms, $spent ms of processor time"
corner=$(brightness "$work/shot.png" 450 589)
[ "$(fire_pixels "$win")" -ge 100 ] || fail "the last frame is not whole after the end"
[ "$corner" -gt 30 ] || fail "the picture does not reach the window's bottom-right corner"

# 2. XSCREENSAVER_WINDOW with --root (and the one-dash -root), a window smaller than the form; SIGINT.
make_target 320 240
start_program "$work/saver.log" XSCREENSAVER_WINDOW="$win" "$saver" -root --wind 9
n=$(wait_for_fire "$win")
grey=$(bar_grey_percent "$win" 320 240)
[ "$grey" -lt 50 ] || fail "the wind bar is drawn: $grey % of its row is its grey"
stop_saver INT
echo "XSCREENSAVER_WINDOW=$win -root (320 x 240): $n fire pixels, bar row $grey % grey; SIGINT ended it in $took ms, $spent ms of processor time"

# 3. A 32-bit window with alpha, as the daemon makes when it knows no GL visual: GL has no configuration for
# it, so the program draws into a child of it in the screen's own visual.
make_target 400 300 32
start_program "$work/saver.log" "$saver" --window-id "$win"
n=$(wait_for_fire "$win")
stop_saver TERM
echo "32-bit window $win (400 x 300): $n fire pixels; SIGTERM ended it in $took ms, $spent ms of processor time"

# 4. A 1 x 1 window, grown while the fire burns in it, then grown again: the picture follows its size.
make_target 1 1
start_program "$work/saver.log" "$saver" --window-id "$win" --gusts
sleep 1  # let it draw a few frames at 1 x 1 first
xdotool windowsize --sync "$win" 300 200
n=$(wait_for_fire "$win")
xdotool windowsize --sync "$win" 800 600
deadline=$(( $(now_ms) + 30000 ))
while :; do
    import -window "$win" "$work/grown.png"
    corner=$(brightness "$work/grown.png" 795 595)
    [ "$corner" -gt 30 ] && break
    [ "$(now_ms)" -lt "$deadline" ] || fail "after growing to 800 x 600 the picture does not reach the new corner"
done
n2=$(fire_pixels "$win")
[ "$n2" -ge 100 ] || fail "no fire after growing to 800 x 600"
stop_saver TERM
echo "1 x 1, then 300 x 200 ($n fire pixels), then 800 x 600 (corner R+G+B $corner, $n2 fire pixels); ended in $took ms, $spent ms of processor time"

# 5. The window destroyed under it (its maker ends): the program ends too, cleanly.
make_target 200 150
start_program "$work/saver.log" "$saver" --window-id "$win"
wait_for_fire "$win" >/dev/null
program_may_end
kill "${target_pids[-1]}"
program_end_status 10 || fail "still running 10 s after its window went away"
[ "$program_status" -eq 0 ] || fail "exit status $program_status after its window went away: $(cat "$work/saver.log")"
echo "window destroyed while drawing: ended with 0"

# 6. A window of its own: 454 x 593, named Brasa, the fire without the bar; closing it ends it with 0.
start_program "$work/saver.log" "$saver"
own=$(wait_for_window '^Brasa$' 20) || fail "no window named Brasa"
geometry=$(xdotool getwindowgeometry "$own" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "454x593" ] || fail "its own window is $geometry, expected 454x593"
n=$(wait_for_fire "$own")
grey=$(bar_grey_percent "$own" 454 593)
[ "$grey" -lt 50 ] || fail "the wind bar is drawn in its own window: $grey % grey"
program_may_end
"$x11close" "$own"
program_end_status 10 || fail "still running 10 s after its window was closed"
[ "$program_status" -eq 0 ] || fail "closing its own window gave status $program_status: $(cat "$work/saver.log")"
echo "own window 454 x 593: $n fire pixels, bar row $grey % grey; closed with 0"

# 7. Bad arguments: one line on stderr, status 2. Missing windows: a clear message, status 1.
expect_refusal() {
    local want_status=$1 want_text=$2 status=0
    shift 2
    env "$@" >"$work/out.log" 2>"$work/err.log" || status=$?
    [ "$status" -eq "$want_status" ] || fail "$* gave status $status, expected $want_status"
    [ "$(wc -l <"$work/err.log")" -eq 1 ] || fail "$* printed $(wc -l <"$work/err.log") lines: $(cat "$work/err.log")"
    grep -qF -- "$want_text" "$work/err.log" || fail "$* said: $(cat "$work/err.log")"
    [ ! -s "$work/out.log" ] || fail "$* wrote on stdout"
    echo "$* -> $status: $(cat "$work/err.log")"
}
expect_refusal 2 '--wind: expected a number from 0 to 10, found "12"' "$saver" --wind 12
expect_refusal 2 'unknown option "--bogus"' "$saver" --bogus
expect_refusal 2 '--window-id: expected a window id' "$saver" --window-id nowhere
expect_refusal 1 "no window 0x1fffffe on the X display \"$DISPLAY\"" "$saver" --window-id 0x1fffffe
expect_refusal 1 "no window 0x1fffffe on the X display" XSCREENSAVER_WINDOW=0x1fffffe "$saver" --root
expect_refusal 1 'XSCREENSAVER_WINDOW: expected a window id' XSCREENSAVER_WINDOW=root "$saver" --root
expect_refusal 1 'cannot open the X display ":999"' DISPLAY=:999 "$saver" --root
echo "PASS"
