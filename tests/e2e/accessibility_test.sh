#!/usr/bin/env bash
# The wind bar as a screen reader finds it: the real program in a virtual X server and a D-Bus session of its
# own, with the accessibility bus of at-spi2-core; a client through AT-SPI (atspi_client.py) finds the slider
# "Wind", reads it, sets it and sees the thumb move, and hears the focus and value events of Tab and End.
# Then the same program with NO_AT_BRIDGE=1 runs as it does without any bus: nothing on the bus, nothing printed.
# Usage: accessibility_test.sh BRASA
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/virtual_display.sh"
fail() { echo "FAIL: $*" >&2; [ -f "${work:-}/brasa.log" ] && cat "$work/brasa.log" >&2; exit 1; }

if [ "${1:-}" != --in-session ]; then
    brasa=$(realpath "$1")
    for tool in Xvfb dbus-run-session xdotool import convert /usr/bin/python3; do
        command -v "$tool" >/dev/null ||
            fail "$tool is missing (Debian packages xvfb, dbus, xdotool, imagemagick, python3)"
    done
    [ -x /usr/libexec/at-spi-bus-launcher ] || fail "no accessibility bus launcher (Debian package at-spi2-core)"
    # Debian's own Python, where the Debian package puts the bindings (not another python3 on PATH).
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3 cannot import pyatspi (Debian package python3-pyatspi)"
    exec dbus-run-session -- "$0" --in-session "$brasa"
fi

brasa=$2
work=$(mktemp -d)
trap end_virtual_session EXIT

# The one place this script starts the program.
start_brasa() {
    "$brasa" >"$work/brasa.log" 2>&1 &
    app_pid=$!
}

start_virtual_display "$work" 1024x768
start_brasa
win=$(wait_for_window '^Brasa$' 20) || fail "no window named Brasa within 20 s"
/usr/bin/python3 "$here/atspi_client.py" "$win" "$work" || fail "the screen reader's view (above)"
[ ! -s "$work/brasa.log" ] || fail "the program printed: $(cat "$work/brasa.log")"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true

# With the bridge turned off the program shows nothing on the bus and prints nothing, as with no bus at all.
NO_AT_BRIDGE=1 start_brasa
win=$(wait_for_window '^Brasa$' 20) || fail "no window named Brasa within 20 s with NO_AT_BRIDGE=1"
# Once it has drawn its first pictures (the bridge would have started with the first), it is not on the bus.
window_drawing "$win" "$work" || fail "not drawing with NO_AT_BRIDGE=1"
apps=$(/usr/bin/python3 -c 'import pyatspi; print(" ".join(a.name for a in pyatspi.Registry.getDesktop(0) if a is not None))')
case " $apps " in *" brasa "*) fail "with NO_AT_BRIDGE=1 the program is on the bus: $apps" ;; esac
[ ! -s "$work/brasa.log" ] || fail "with NO_AT_BRIDGE=1 the program printed: $(cat "$work/brasa.log")"
echo "NO_AT_BRIDGE=1: not on the bus (applications there: ${apps:-none}), nothing printed"
echo "PASS"
