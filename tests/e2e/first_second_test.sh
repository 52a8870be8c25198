#!/usr/bin/env bash
# The real program's first second in a virtual X server with a window manager, on a 1280 x 720 screen: where the
# window opens, what it shows from the moment it is mapped, its icon, and what shows while it is resized.
# Usage: first_second_test.sh BRASA X11_PICTURES
set -euo pipefail
source "$(dirname "$0")/../support/virtual_display.sh"
brasa=$(realpath "$1")
pictures=$(realpath "$2")
work=$(mktemp -d)
trap end_virtual_session EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

start_virtual_display "$work" 1280x720
start_window_manager "$work"

# Each line of x11-pictures: <ms> <w>x<h> <kind> black=<n> band=<rows> bgrows=<rows> panel=<rows>.
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"; }
# A black band is a vertical run of black pixels; the panel's outline and the odd dark texel make 1 or 2.
no_black_band() {
    local line
    while read -r line; do
        [ "$(field band "$line")" -le 2 ] || fail "$1: a black band $(field band "$line") rows high: $line"
    done <"$2"
}

# The background xFF505050; column 100 crosses the panel where its ends are straight.
"$pictures" Brasa 0x505050 100 400 --dir "$work" >"$work/open.txt" &
sampler=$!
start_program "$work/brasa.log" "$brasa"
wait "$sampler" || fail "sampling the first pictures failed"
win=$(xdotool search --name '^Brasa$' | head -n1) || fail "no window named Brasa"
echo "after mapping:"; sed 's/^/  /' "$work/open.txt"

# Until its first picture the window shows the background, never black; the first picture is laid out for the
# designed client area, the panel at rows 565-590 with its outline.
first=$(grep -m1 ' picture ' "$work/open.txt") || fail "no picture drawn"
while read -r line; do
    [ "$line" = "$first" ] && break
    case "$line" in *" 454x593 background black=0 "*) ;; *) fail "before the first picture: $line" ;; esac
done <"$work/open.txt"
case "$first" in *" 454x593 picture "*) ;; *) fail "first picture: $first" ;; esac
[ "$(field panel "$first")" = "565-590" ] || fail "first picture has the panel at rows $(field panel "$first"): $first"
[ "$(field bgrows "$first")" = 0 ] || fail "first picture leaves rows undrawn: $first"
no_black_band "after mapping" "$work/open.txt"

# No position of ours: the window manager placed it, wholly on the screen, title bar and frame included.
hints=$(xprop -id "$win" WM_NORMAL_HINTS)
case "$hints" in *location*) fail "the size hints carry a position: $hints" ;; esac
read -r x y < <(xwininfo -id "$win" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
                                            END { print x, y }')
read -r left right top bottom < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
echo "client at $x,$y, frame $left $right $top $bottom"
[ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + 454 + right)) -le 1280 ] &&
    [ $((y + 593 + bottom)) -le 720 ] || fail "the window reaches off the 1280 x 720 screen"

# The icon in all five sizes: width, height, then the pixels, for each.
sizes=$(xprop -id "$win" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= //' | tr -d ' ' | tr ',' '\n' |
    awk 'skip > 0 { skip--; next } w == "" { w = $1; next } { printf "%sx%s ", w, $1; skip = w * $1; w = "" }')
[ "$sizes" = "16x16 24x24 32x32 48x48 256x256 " ] || fail "_NET_WM_ICON holds $sizes"
echo "icon sizes: $sizes"

# Resized, wider and shorter, then narrower and taller: the next picture at the new size covers the window with
# the bar along its new bottom edge, with no black band, and no picture of the old size follows it. Before it,
# the window shows what it showed, cut or with the background beside it. One picture is reported, not failed:
# when the window grows while a frame is being sent, the GL driver sends its whole buffer, rows padded to 64
# pixels, and the padding shows black beside the picture (up to 63 columns or rows) until the program's clear
# beyond the picture, its next request, paints it; a sampler reading between the two requests sees it.
for size in 640x520 500x660; do
    h=${size#*x}
    want="$((h - 28))-$((h - 3))"
    # Sampled until 400 ms after the first picture with the bar along the new bottom edge.
    "$pictures" Brasa 0x505050 100 400 --resize "$size" --until-panel "$want" >"$work/resize.txt" ||
        fail "resizing to $size failed"
    echo "after the resize to $size:"; sed 's/^/  /' "$work/resize.txt"
    seen=""
    while read -r line; do
        if [ -z "$seen" ] && [ "$(field panel "$line")" = "$want" ] && [ "$(field bgrows "$line")" = 0 ]; then
            seen=$line
        fi
        if [ -n "$seen" ]; then
            [ "$(field panel "$line")" = "$want" ] && [ "$(field bgrows "$line")" = 0 ] ||
                fail "resized to $size: after a picture of the new size came $line"
            [ "$(field band "$line")" -le 2 ] || fail "resized to $size: a black band in $line"
        elif [ "$(field band "$line")" -gt 2 ]; then
            echo "NOTE: resized to $size: the driver's padding, read before the clear that follows it: $line"
        fi
    done <"$work/resize.txt"
    [ -n "$seen" ] || fail "resized to $size: no picture with the bar at rows $want"
    case "$seen" in *" $size picture "*) ;; *) fail "resized to $size: $seen" ;; esac
done
echo "ok"
