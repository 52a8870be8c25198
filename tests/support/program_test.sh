#!/usr/bin/env bash
# The watcher in tests/support/program.sh, as the end-to-end tests use it: a program under test that dies of a
# signal fails its test at once (not at the test's next deadline), printing the program's output and a
# backtrace of every thread from its core, whatever the test's shell is waiting on then: a sleep, a screenshot
# of the window that has just gone (which import waits on for ever), an `xdotool --sync` for an event that
# will never come. One that ends after the test said it may is the test's to judge.
# Usage: program_test.sh CRASHER
set -uo pipefail
support=$(cd "$(dirname "$0")" && pwd)
crasher=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Runs the test script NAME.sh (made below) in a folder of its own and checks that it failed, with the signal
# and a backtrace, rather than waiting on: a test that still runs 60 s after its program died has been left
# waiting for something that will never come (each of these waits for ever otherwise). Leaves its output in
# $out and how long it took in $took.
# Usage: expect_failed_at_once NAME SIGNAL
expect_failed_at_once() {
    local name=$1 signal=$2 status=0 started=$SECONDS pid waited=""
    mkdir "$work/$name"
    # In a session of its own, so that all it started can be ended if it is left waiting.
    setsid bash "$work/$name.sh" "$work/$name" >"$work/$name.out" 2>&1 &
    pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        if [ $((SECONDS - started)) -ge 60 ]; then
            waited=1
            kill -KILL -- "-$pid" 2>/dev/null
            break
        fi
        sleep 0.1
    done
    wait "$pid" || status=$?
    took=$((SECONDS - started))
    out=$(cat "$work/$name.out")
    echo "--- $name ($took s):"
    echo "$out"
    [ -z "$waited" ] || fail "$name: the test still waited 60 s after its program died"
    [ "$status" -ne 0 ] || fail "$name: the test passed although its program died"
    grep -q "FAIL: crasher died of signal $signal" <<<"$out" || fail "$name: no word of the signal"
    grep -q 'backtrace of every thread' <<<"$out" ||
        fail "$name: no backtrace (cores are written as: $(cat /proc/sys/kernel/core_pattern), ulimit -c $(ulimit -c))"
    grep -q 'waitForever' <<<"$out" || fail "$name: the backtrace does not show the second thread"
}

# A test that would wait a minute for its program, whose program aborts after 0.3 s.
cat >"$work/waits.sh" <<SCRIPT
set -euo pipefail
source "$support/program.sh"
work=\$1
start_program "\$work/program.log" "$crasher"
for _ in \$(seq 600); do sleep 0.1; done
echo "the test was not stopped"
SCRIPT
expect_failed_at_once waits SIGABRT
grep -q 'crasher: about to abort' <<<"$out" || fail "the program's output is not shown"
grep -q -E 'abort \(\)' <<<"$out" || fail "the backtrace does not reach abort()"
waits_took=$took

# A test taking screenshots of its program's window when the program dies: the screenshot under way, or the
# next one, waits for ever for the window that has gone.
cat >"$work/screenshot.sh" <<SCRIPT
set -euo pipefail
source "$support/virtual_display.sh"
work=\$1
trap end_virtual_session EXIT
fail() { echo "FAIL: \$*" >&2; exit 1; }
start_virtual_display "\$work" 640x480
start_program "\$work/program.log" "$crasher" window
win=\$(wait_for_window '^crasher\$' 20) || fail "no window named crasher"
import -window "\$win" "\$work/shot.png" || fail "no screenshot of the live window"
(sleep 0.2; kill -ABRT "\$app_pid") &
while :; do import -window "\$win" "\$work/shot.png" || true; done
SCRIPT
expect_failed_at_once screenshot SIGABRT
screenshot_took=$took

# A test waiting with xdotool --sync for a window its program would have shown next, when the program dies.
cat >"$work/xdotool.sh" <<SCRIPT
set -euo pipefail
source "$support/virtual_display.sh"
work=\$1
trap end_virtual_session EXIT
fail() { echo "FAIL: \$*" >&2; exit 1; }
start_virtual_display "\$work" 640x480
start_program "\$work/program.log" "$crasher" window
wait_for_window '^crasher\$' 20 >/dev/null || fail "no window named crasher"
(sleep 0.2; kill -SEGV "\$app_pid") &
xdotool search --sync --name '^crasher, next\$'
echo "the test was not stopped"
SCRIPT
expect_failed_at_once xdotool SIGSEGV
xdotool_took=$took

# A program whose end was announced: the test reads its status and goes on. The program ends once the
# announcement is made, however long a busy machine takes to get there.
cat >"$work/ends.sh" <<SCRIPT
set -euo pipefail
source "$support/program.sh"
work=\$1
start_program "\$work/program.log" WHAT=3 ANNOUNCED="\$work/program.may_end" \\
    sh -c 'until [ -e "\$ANNOUNCED" ]; do sleep 0.01; done; exit \$WHAT'
program_may_end
program_end_status 10 || { echo "still running"; exit 1; }
echo "status \$program_status"
SCRIPT
mkdir "$work/end"
out=$(bash "$work/ends.sh" "$work/end" 2>&1) || fail "an announced end failed the test: $out"
[ "$out" = "status 3" ] || fail "an announced end: $out"
echo "PASS: a dead program failed its test with its backtrace while the test slept ($waits_took s), took a" \
     "screenshot ($screenshot_took s) and waited in xdotool ($xdotool_took s); an announced end was read as status 3"
