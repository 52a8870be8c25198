#!/usr/bin/env bash
# The real program as a native Wayland client on a real compositor: Weston, nested in a virtual X server with
# its X11 backend. Its window appears with client-side decorations, the screen shows the fire and the bar, the
# thumb moves with keys sent through the compositor's input, and SIGTERM ends it with 0. Then brasa-screensaver
# in a window of its own, the same way.
# Usage: weston_test.sh BRASA [BRASA_SCREENSAVER]
set -euo pipefail
source "$(dirname "$0")/../support/virtual_display.sh"
brasa=$1
saver=${2:-}
command -v weston >/dev/null || { echo "FAIL: weston is not installed (the Debian package weston; make test installs it)"; exit 1; }
work=$(mktemp -d)
weston_pid=""
end_test() {
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
    end_virtual_session
}
trap end_test EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/weston.log" ] && tail -n 5 "$work/weston.log" >&2; exit 1; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Room for the window (593 pixels, its title bar and the compositor's panel) wherever the compositor puts it.
width=800 height=900
start_virtual_display "$work" 1024x960
weston --backend=x11-backend.so --socket=wayland-brasa --width=$width --height=$height --idle-time=0 \
    >"$work/weston.log" 2>&1 &
weston_pid=$!
deadline=$(( $(now_ms) + 30000 ))
# Weston's own X11 window, in which it shows its output and through which it takes input.
output_window() { xwininfo -root -tree | awk '/"Weston Compositor - screen0"/ { print $1; exit }'; }
until [ -S "$XDG_RUNTIME_DIR/wayland-brasa" ] && [ -n "$(output_window)" ]; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "Weston did not start in 30 s"
    kill -0 "$weston_pid" 2>/dev/null || fail "Weston ended"
    sleep 0.1
done
output=$(output_window)

# Reads the screen as Weston shows it and prints three figures: the fire pixels (bright orange, as only the
# flames are drawn), the row through the middle of the bar and the centre of the thumb on that row. The bar is
# the only wide band of exact greys (R = G = B, its gradient from 0x39 to 0xA7), the thumb's outline the only
# near-black grey (xFF202020) on its rows; "-1" for each that is not there.
look() {
    import -window "$output" "$work/screen.png"
    convert "$work/screen.png" -depth 8 rgb:- | od -An -v -tu1 -w3 | awk -v w="$width" '
        { x = (NR - 1) % w; y = int((NR - 1) / w)
          if ($1 > 200 && $2 > 75 && $2 < 230 && $3 < 100 && $1 - $3 > 115) fire++
          if ($1 == $2 && $2 == $3 && $1 >= 57 && $1 <= 167) grey[y]++
          if ($1 >= 26 && $1 <= 40 && $2 - $1 <= 3 && $1 - $2 <= 3 && $3 - $2 <= 3 && $2 - $3 <= 3) {
              if (!(y in lo)) lo[y] = x; hi[y] = x } }
        END { first = -1; last = -1
              for (y = 0; y < NR / w; y++) if (grey[y] >= 250) { if (first < 0) first = y; last = y }
              if (first < 0) { print fire + 0, -1, -1; exit }
              mid = int((first + last) / 2)
              print fire + 0, mid, (mid in lo) ? int((lo[mid] + hi[mid]) / 2) : -1 }'
}

# Waits until the screen shows the fire and the bar; leaves the bar's row and the thumb's x in $bar_row and
# $thumb. Fails after 60 s.
wait_for_window() {
    local deadline=$(( $(now_ms) + 60000 )) n=0
    while :; do
        read -r n bar_row thumb < <(look)
        [ "$n" -ge 100 ] && [ "${2:-bar}" = nobar -o "$thumb" -ge 0 ] && break
        [ "$(now_ms)" -lt "$deadline" ] || fail "$1: after 60 s, $n fire pixels, bar row $bar_row, thumb $thumb"
    done
    fire=$n
}

# Waits until the thumb stands somewhere else than $1; leaves its place in $thumb.
wait_for_thumb_move() {
    local from=$1 deadline=$(( $(now_ms) + 20000 ))
    while :; do
        read -r _ bar_row thumb < <(look)
        [ "$thumb" -ge 0 ] && [ "$thumb" -ne "$from" ] && return 0
        [ "$(now_ms)" -lt "$deadline" ] || fail "the thumb stays at $from after the key"
    done
}

# SIGTERM ends it with status 0 (at most 10 s, then it is killed).
stop_app() {
    program_may_end
    kill -TERM "$app_pid"
    program_end_status 10 || { kill -KILL "$app_pid"; fail "$1 still runs 10 s after SIGTERM"; }
    [ "$program_status" -eq 0 ] || fail "$1 ended with status $program_status after SIGTERM: $(cat "$work/app.log")"
}

start_program "$work/app.log" WAYLAND_DISPLAY=wayland-brasa SDL_VIDEODRIVER=wayland "$brasa"
wait_for_window brasa
start=$thumb
echo "brasa on Weston: $fire fire pixels, the bar on screen row $bar_row, thumb at x=$start"
if [ -n "${BRASA_SCREENSHOT:-}" ]; then cp "$work/screen.png" "$BRASA_SCREENSHOT"; fi

# Keys go to the X11 window of the compositor, which hands them to the focused Wayland client.
xdotool windowfocus --sync "$output"
# A click on the scene, well above the bar, gives the window the keyboard: Weston may not yet have given it to
# the new window when the fire first shows, and the keys would go nowhere.
xdotool mousemove --window "$output" "$start" "$((bar_row - 200))" click 1
xdotool key --window "$output" Tab End
wait_for_thumb_move "$start"
right=$thumb
[ "$right" -gt "$start" ] || fail "End moved the thumb left: $start to $right"
xdotool key --window "$output" Home
wait_for_thumb_move "$right"
left=$thumb
[ "$left" -lt "$start" ] || fail "Home left the thumb right of the start: $start, then $left"
# From full left to full right the thumb crosses the track: 315 logical pixels at scale 1.
[ $(( right - left )) -ge 305 ] && [ $(( right - left )) -le 325 ] ||
    fail "Home and End put the thumb at $left and $right, not 315 pixels apart"
echo "keys through the compositor: Tab End put the thumb at x=$right, Home at x=$left"
stop_app brasa
echo "brasa: SIGTERM, status 0"

if [ -n "$saver" ]; then
    start_program "$work/app.log" WAYLAND_DISPLAY=wayland-brasa SDL_VIDEODRIVER=wayland "$saver"
    wait_for_window brasa-screensaver nobar
    [ "$thumb" -lt 0 ] || fail "brasa-screensaver shows the wind bar"
    echo "brasa-screensaver on Weston: $fire fire pixels, no bar"
    stop_app brasa-screensaver
    echo "brasa-screensaver: SIGTERM, status 0"
fi
echo "PASS"
