#!/usr/bin/env bash
# The real program in a real X server: its window, the wind bar driven by real input events, resizing, and
# closing through the window manager's protocol.
# Usage: window_test.sh BRASA X11_CLOSE
set -euo pipefail
source "$(dirname "$0")/../support/virtual_display.sh"
brasa=$1
x11close=$2
work=$(mktemp -d)
trap end_virtual_session EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A private X server on the first free display number.
start_virtual_display "$work" 1024x768

"$brasa" >"$work/brasa.log" 2>&1 &
app_pid=$!
win=$(timeout 20 xdotool search --sync --name '^Brasa$' | head -n1) || fail "no window named Brasa"
geometry() { xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p'; }
[ "$(geometry)" = "454x593" ] || fail "client area is $(geometry), expected 454x593"
pos=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p')
echo "window at $pos, 454x593"
# The icon: in the window's _NET_WM_ICON property (width, height, then the pixels), smallest first.
icon=$(xprop -id "$win" -f _NET_WM_ICON 32c _NET_WM_ICON); icon=${icon:0:60}
case "$icon" in *"= 16, 16,"*) echo "icon from 16 x 16" ;; *) fail "no 16 x 16 window icon first: $icon" ;; esac

# Centre x of the thumb on a row of the window: the span of its near-black outline (xFF202020), which
# nothing else on the bar's rows is drawn with.
thumb_x() {
    import -window "$win" "$work/shot.png"
    convert "$work/shot.png" -crop "$(geometry | cut -dx -f1)x1+0+$1" +repage txt:- |
        awk -F'[,:() ]+' 'function d(a, b) { return a > b ? a - b : b - a }
                          NR > 1 && d($3, $4) <= 3 && d($4, $5) <= 3 && $3 >= 26 && $3 <= 40 { if (min == "") min = $1; max = $1 }
                          END { if (min == "") print -1; else print int((min + max) / 2) }'
}
settle() { sleep "${1:-0.4}"; }

settle 1
x=$(thumb_x 577); [ "$x" -ge 226 ] && [ "$x" -le 228 ] || fail "thumb starts at x=$x, expected 227"
echo "thumb at start: $x"

xdotool windowfocus --sync "$win"
xdotool key Tab End
settle
x=$(thumb_x 577); [ "$x" -ge 383 ] && [ "$x" -le 385 ] || fail "after Tab End the thumb is at x=$x, expected 384"
echo "after Tab End: $x"

xdotool key Home
settle
x=$(thumb_x 577); [ "$x" -ge 68 ] && [ "$x" -le 70 ] || fail "after Home the thumb is at x=$x, expected 69"
echo "after Home: $x"

# The keypad with NumLock off: its arrows, Home and End act as the others.
xdotool key KP_End
settle
x=$(thumb_x 577); [ "$x" -ge 383 ] && [ "$x" -le 385 ] || fail "after keypad End the thumb is at x=$x, expected 384"
xdotool key KP_Left KP_Left
settle
x=$(thumb_x 577); [ "$x" -ge 320 ] && [ "$x" -le 322 ] || fail "after keypad Left twice the thumb is at x=$x, expected 321"
xdotool key KP_Home
settle
x=$(thumb_x 577); [ "$x" -ge 68 ] && [ "$x" -le 70 ] || fail "after keypad Home the thumb is at x=$x, expected 69"
echo "keypad End, Left, Left, Home: $x"

# A held click far to the right walks the value up by steps toward the pointer.
xdotool mousemove --window "$win" 380 577 mousedown 1
sleep 1.2
x_held=$(thumb_x 577)
xdotool mouseup 1
settle
x_after=$(thumb_x 577)
[ "$x_held" -gt 100 ] && [ "$x_held" -lt 380 ] || fail "held click: thumb at x=$x_held after 1.2 s, expected between"
[ "$x_after" -ge "$x_held" ] && [ "$x_after" -lt 380 ] || fail "released: thumb at $x_after"
settle 0.5
x_later=$(thumb_x 577)
[ "$x_later" -eq "$x_after" ] || fail "the value still moves after the release: $x_after, then $x_later"
echo "held click: $x_held after 1.2 s, $x_after once released, still $x_later later"

# The wheel does nothing.
xdotool mousemove --window "$win" 200 577 click 4 click 4 click 5
settle
x=$(thumb_x 577); [ "$x" -eq "$x_after" ] || fail "the wheel moved the thumb from $x_after to $x"

# Resizing: the view fills the new client area and the bar keeps to the bottom edge.
xdotool windowsize --sync "$win" 600 400
settle 1
[ "$(geometry)" = "600x400" ] || fail "resized to $(geometry)"
import -window "$win" "$work/resized.png"
bottom=$(convert "$work/resized.png" -format '%[pixel:p{300,389}]' info:)
panel=$(convert "$work/resized.png" -format '%[pixel:p{55,387}]' info:)
echo "after resize: panel $panel, groove row $bottom"
case "$panel" in srgb\(*) r=$(echo "$panel" | tr -dc '0-9,' | cut -d, -f1); g=$(echo "$panel" | tr -dc '0-9,' | cut -d, -f2)
    [ "$r" = "$g" ] || fail "no grey panel at the new bottom edge: $panel";; *) ;; esac
x=$(thumb_x 384); [ "$x" -gt 50 ] || fail "no thumb on the bar's row after resizing"

# Closing through WM_DELETE_WINDOW ends the program with status 0.
"$x11close" "$win"
status=0
timeout 10 tail --pid="$app_pid" -f /dev/null || fail "still running 10 s after the close request"
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "exit status $status; log: $(cat "$work/brasa.log")"
echo "closed with status 0"
