#!/usr/bin/env bash
# The real program started where it cannot run: it must say why in one line on stderr and end by itself with a
# non-zero status, promptly, without dying of a signal (no crash, no core dump) and without a window left behind.
# Usage: startup_faults_test.sh BRASA no-display|dead-display|no-gl33
set -euo pipefail
source "$(dirname "$0")/../support/virtual_display.sh"
brasa=$(realpath "$1")
mode=$2
work=$(mktemp -d)
trap end_virtual_session EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A desktop session always has a private runtime folder; without one the Wayland client library prints a
# complaint of its own, which is not the program's report.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY WAYLAND_SOCKET

case "$mode" in
no-display)
    unset DISPLAY
    expect='display'
    ;;
dead-display)
    # A display named but served by nobody, as after the X server went away.
    n=4999
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    export DISPLAY=":$n"
    expect='display'
    ;;
no-gl33)
    # A private X server whose OpenGL stops at 2.1: the driver itself says so, and with GLSL 1.20 the
    # shading language agrees.
    start_virtual_display "$work" 1024x768
    export MESA_GL_VERSION_OVERRIDE=2.1 MESA_GLSL_VERSION_OVERRIDE=120
    expect='OpenGL 3\.3'
    ;;
*) fail "unknown mode $mode" ;;
esac

# Cores land in the working folder where the system lets them.
cd "$work"
ulimit -c unlimited 2>/dev/null || true
start=$EPOCHREALTIME
status=0
timeout -k 2 10 "$brasa" >"$work/out" 2>"$work/err" </dev/null || status=$?
elapsed=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
echo "exit status $status after ${elapsed} s; stderr:"
cat "$work/err"

[ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "still running after 10 s (status $status)"
[ "$status" -ne 0 ] || fail "exit status 0"
[ "$status" -lt 128 ] || { report_cores "$work" "$brasa"; fail "killed by signal $((status - 128))"; }
ls "$work"/core* >/dev/null 2>&1 && fail "left a core dump"
lines=$(wc -l <"$work/err")
[ "$lines" -eq 1 ] || fail "$lines lines on stderr, expected one"
grep -q '^brasa: ' "$work/err" || fail "the report does not start with the program's name"
grep -q "$expect" "$work/err" || fail "the report does not mention $expect"
[ ! -s "$work/out" ] || fail "wrote to stdout: $(cat "$work/out")"
echo "PASS: $mode"
