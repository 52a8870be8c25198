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

start_program "$work/brasa.log" "$brasa"
win=$(wait_for_window '^Brasa$' 20) || fail "no window named Brasa within 20 s"
geometry() { xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p'; }
[ "$(geometry)" = "454x593" ] || fail "client area is $(geometry), expected 454x593"
pos=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p')
echo "window at $pos, 454x593"
# The icon: in the window's _NET_WM_ICON property (width, height, then the pixels), smallest first.
icon=$(xprop -id "$win" -f _NET_WM_ICON 32c _NET_WM_ICON); icon=${icon:0:60}
case "$icon" in *"= 16, 16,"*) echo "icon from 16 x 16" ;; *) fail "no 16 x 16 window icon first: $icon" ;; esac

# Whether the thumb on the bar's row is within [FROM, TO]; leaves the position read in $x.
thumb_within() {
    x=$(thumb_x 577)
    [ "$x" -ge "$1" ] && [ "$x" -le "$2" ]
}
# Whether a new screenshot of the window differs from the picture in FILE; keeps the new one there.
picture_changed() {
    import -window "$win" "$work/now.png"
    local changed
    changed=$(compare -metric AE "$1" "$work/now.png" /dev/null 2>&1 || true)
    cp "$work/now.png" "$1"
    awk -v n="${changed%% *}" 'BEGIN { exit !(n + 0 > 0) }'
}
# The thumb's position once it has stopped: two readings 0.3 s apart that agree, within 10 s.
steady_thumb() {
    local deadline=$((SECONDS + 10)) a b
    b=$(thumb_x 577)
    while :; do
        a=$b
        sleep 0.3
        b=$(thumb_x 577)
        [ "$a" = "$b" ] || [ $SECONDS -ge $deadline ] && break
    done
    echo "$b"
}

eventually thumb_within 226 228 || fail "thumb starts at x=$x, expected 227"
echo "thumb at start: $x"

xdotool windowfocus --sync "$win"
xdotool key Tab End
eventually thumb_within 383 385 || fail "after Tab End the thumb is at x=$x, expected 384"
echo "after Tab End: $x"

xdotool key Home
eventually thumb_within 68 70 || fail "after Home the thumb is at x=$x, expected 69"
echo "after Home: $x"

# The keypad with NumLock off: its arrows, Home and End act as the others.
xdotool key KP_End
eventually thumb_within 383 385 || fail "after keypad End the thumb is at x=$x, expected 384"
xdotool key KP_Left KP_Left
eventually thumb_within 320 322 || fail "after keypad Left twice the thumb is at x=$x, expected 321"
xdotool key KP_Home
eventually thumb_within 68 70 || fail "after keypad Home the thumb is at x=$x, expected 69"
echo "keypad End, Left, Left, Home: $x"

# A held click far to the right walks the value up by steps toward the pointer, and stops there. The button is
# held for 1.2 s, as a person would, and then until the thumb stands still.
xdotool mousemove --window "$win" 380 577 mousedown 1
sleep 1.2
x_held=$(steady_thumb)
xdotool mouseup 1
x_after=$(steady_thumb)
[ "$x_held" -gt 100 ] && [ "$x_held" -lt 380 ] || fail "held click: thumb at x=$x_held, expected between"
[ "$x_after" -ge "$x_held" ] && [ "$x_after" -lt 380 ] || fail "released: thumb at $x_after"
sleep 0.5
x_later=$(thumb_x 577)
[ "$x_later" -eq "$x_after" ] || fail "the value still moves after the release: $x_after, then $x_later"
echo "held click: $x_held while held, $x_after once released, still $x_later later"

# The wheel does nothing: the thumb stays where it was once the three turns have been drawn. The picture
# changing twice after them means a whole frame began after they were sent.
xdotool mousemove --window "$win" 200 577 click 4 click 4 click 5
import -window "$win" "$work/wheel.png"
for _ in 1 2; do eventually picture_changed "$work/wheel.png" || fail "not drawing after the wheel"; done
x=$(thumb_x 577); [ "$x" -eq "$x_after" ] || fail "the wheel moved the thumb from $x_after to $x"

# Resizing: the view fills the new client area and the bar keeps to the bottom edge.
xdotool windowsize --sync "$win" 600 400
eventually eval '[ "$(geometry)" = "600x400" ]' || fail "resized to $(geometry)"
# Drawn at the new size once the thumb shows on the bar's new row.
thumb_shown() { x=$(thumb_x 384); [ "$x" -gt 50 ]; }
eventually thumb_shown || fail "no thumb on the bar's row after resizing"
import -window "$win" "$work/resized.png"
bottom=$(convert "$work/resized.png" -format '%[pixel:p{300,389}]' info:)
panel=$(convert "$work/resized.png" -format '%[pixel:p{55,387}]' info:)
echo "after resize: panel $panel, groove row $bottom"
case "$panel" in srgb\(*) r=$(echo "$panel" | tr -dc '0-9,' | cut -d, -f1); g=$(echo "$panel" | tr -dc '0-9,' | cut -d, -f2)
    [ "$r" = "$g" ] || fail "no grey panel at the new bottom edge: $panel";; *) ;; esac

# Closing through WM_DELETE_WINDOW ends the program with status 0.
program_may_end
"$x11close" "$win"
program_end_status 10 || fail "still running 10 s after the close request"
[ "$program_status" -eq 0 ] || fail "exit status $program_status; log: $(cat "$work/brasa.log")"
echo "closed with status 0"
