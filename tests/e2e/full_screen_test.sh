#!/usr/bin/env bash
# F11 in the real program under a window manager on a 1280 x 720 screen: the window takes the window manager's
# full-screen state and covers the screen, the next picture is drawn at that size with the wind bar along the
# bottom edge, and F11 again gives the window back the size it had. In full screen the pointer hides once it
# rests and shows again when moved; Esc leaves full screen as F11 does.
# Usage: full_screen_test.sh BRASA X11-POINTER
set -euo pipefail
source "$(dirname "$0")/../support/virtual_display.sh"
brasa=$(realpath "$1")
pointer=$(realpath "$2")
fail() { echo "FAIL: $*" >&2; [ -f "${work:-}/brasa.log" ] && cat "$work/brasa.log" >&2; exit 1; }
for tool in Xvfb openbox xdotool xprop import convert; do
    command -v "$tool" >/dev/null || fail "$tool is missing (Debian packages xvfb, openbox, xdotool, x11-utils, imagemagick)"
done
work=$(mktemp -d)
trap end_virtual_session EXIT

start_virtual_display "$work" 1280x720
start_window_manager "$work"
start_program "$work/brasa.log" "$brasa"
win=$(wait_for_window '^Brasa$' 20) || fail "no window named Brasa within 20 s"

geometry() { xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p'; }
position() { xdotool getwindowgeometry "$win" | sed -n 's/.*Position: \([0-9-]*,[0-9-]*\).*/\1/p'; }
full_state() { xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
# Whether the thumb on row Y lies within [FROM, TO]; leaves the position read in $x.
thumb_within() {
    x=$(thumb_x "$1")
    [ "$x" -ge "$2" ] && [ "$x" -le "$3" ]
}
is_geometry() { [ "$(geometry)" = "$1" ]; }

eventually is_geometry 454x593 || fail "the window opens at $(geometry), expected 454x593"
eventually thumb_within 577 226 228 || fail "thumb at x=$x on the first picture, expected 227"
before_pos=$(position)
echo "window: 454x593 at $before_pos, thumb at $x"

xdotool windowfocus --sync "$win"
xdotool key F11
eventually full_state || fail "no full-screen state after F11: $(xprop -id "$win" _NET_WM_STATE)"
eventually is_geometry 1280x720 || fail "after F11 the window is $(geometry), expected 1280x720"
[ "$(position)" = "0,0" ] || fail "after F11 the window is at $(position), expected 0,0"
# At 1280 wide the bar's track runs from x 473 to 807, so the thumb at 5 stands at 473 + 167 = 640, on the row
# 16 above the bottom edge, as it stands 16 above it in the window's first picture.
eventually thumb_within 704 639 641 || fail "after F11 the thumb is at x=$x on row 704, expected 640"
cp "$work/shot.png" "$work/full.png"
# The picture fills the screen: its top left corner is the forest, not the background (xFF505050) the window
# shows where nothing has been drawn.
corner=$(convert "$work/full.png" -format '%[pixel:p{5,5}]' info:)
[ "$corner" != "srgb(80,80,80)" ] || fail "the top left corner of the full-screen picture is the background"
echo "full screen: 1280x720 at 0,0, thumb at $x on row 704, top-left $corner"

# The bar's keys are still the bar's: End moves the thumb to 10, at 473 + 324 = 797.
xdotool key Tab End
eventually thumb_within 704 796 798 || fail "after End in full screen the thumb is at x=$x, expected 797"

xdotool key F11
eventually eval '! full_state' || fail "the full-screen state stays after the second F11"
eventually is_geometry 454x593 || fail "after F11 again the window is $(geometry), expected 454x593"
eventually thumb_within 577 383 385 || fail "back at 454x593 the thumb is at x=$x, expected 384"
echo "F11 again: $(geometry) at $(position) (was at $before_pos), thumb at $x"

# The pointer over the window, out of full screen: it stays, resting.
pointer_is() { [ "$("$pointer")" = "$1" ]; }
xdotool mousemove --window "$win" 200 200
eventually pointer_is shown || fail "the pointer over the window shows $("$pointer")"
xdotool key F11
eventually full_state || fail "no full-screen state after the third F11"
eventually is_geometry 1280x720 || fail "after the third F11 the window is $(geometry), expected 1280x720"
xdotool mousemove 640 300
eventually pointer_is hidden || fail "the pointer still shows over the full-screen window at rest"
xdotool mousemove 650 310
eventually pointer_is shown || fail "the pointer moved over the full-screen window stays hidden"
echo "full screen: the pointer hid at rest and came back when moved"
eventually pointer_is hidden || fail "the pointer does not hide again at rest"
xdotool key Escape
eventually eval '! full_state' || fail "the full-screen state stays after Esc"
eventually is_geometry 454x593 || fail "after Esc the window is $(geometry), expected 454x593"
xdotool mousemove --window "$win" 100 100
eventually pointer_is shown || fail "out of full screen the pointer over the window shows $("$pointer")"
echo "Esc: $(geometry), the pointer shown"
if [ -n "${BRASA_SCREENSHOT:-}" ]; then cp "$work/full.png" "$BRASA_SCREENSHOT"; fi
echo "PASS"
