#!/usr/bin/env bash
# The watcher in tests/support/program.sh, as the end-to-end tests use it: a program under test that dies of a
# signal fails its test at once (not at the test's next deadline), printing the program's output and a
# backtrace of every thread from its core; one that ends after the test said it may is the test's to judge.
# Usage: program_test.sh CRASHER
set -uo pipefail
support=$(cd "$(dirname "$0")" && pwd)
crasher=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A test that would wait a minute for its program, whose program aborts after 0.3 s.
cat >"$work/waits.sh" <<SCRIPT
set -euo pipefail
source "$support/program.sh"
work=\$1
start_program "\$work/program.log" "$crasher"
for _ in \$(seq 600); do sleep 0.1; done
echo "the test was not stopped"
SCRIPT
mkdir "$work/crash"
started=$SECONDS
status=0
bash "$work/waits.sh" "$work/crash" >"$work/out" 2>&1 || status=$?
took=$((SECONDS - started))
cat "$work/out"
[ "$status" -ne 0 ] || fail "the test passed although its program aborted"
[ "$took" -lt 30 ] || fail "the test ran on for $took s after its program aborted"
grep -q 'FAIL: crasher died of signal SIGABRT' "$work/out" || fail "no word of the signal"
grep -q 'crasher: about to abort' "$work/out" || fail "the program's output is not shown"
grep -q 'backtrace of every thread' "$work/out" ||
    fail "no backtrace (cores are written as: $(cat /proc/sys/kernel/core_pattern), ulimit -c $(ulimit -c))"
grep -q -E 'abort \(\)' "$work/out" || fail "the backtrace does not reach abort()"
grep -q 'waitForever' "$work/out" || fail "the backtrace does not show the second thread"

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
echo "PASS: the abort failed its test in $took s with its backtrace; an announced end was read as status 3"
