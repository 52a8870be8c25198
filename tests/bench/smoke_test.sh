#!/usr/bin/env bash
# brasa-bench runs a few frames of every case offscreen and prints its report, ending with the line that
# scripts read; no figure is judged here. A wrong option is refused before anything is drawn. It (and the copies
# of itself it starts) keeps a core if it dies of a signal, and the failure then shows every thread's backtrace.
#   smoke_test.sh BRASA_BENCH
set -u
source "$(dirname "$0")/../support/program.sh"
bench="$(realpath "$1")"
work="$(mktemp -d)"
out="$work/out"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    cat "$out"
    if compgen -G "$work/core*" >/dev/null; then report_cores "$work" "$bench"; fi
    exit 1
}

cd "$work"
ulimit -c unlimited 2>/dev/null || true
"$bench" --offscreen --frames 6 --round 3 --warmup 3 --starts 1 --pace 1 --size-frames 3 >"$out" 2>&1 ||
    fail "exit status $?"
compgen -G "$work/core*" >/dev/null && fail "a copy of brasa-bench it started died of a signal"
last="$(tail -n 1 "$out")"
echo "$last" | grep -Eq '^fps=[0-9]+(\.[0-9]+)? ms_per_frame=[0-9]+(\.[0-9]+)?$' || fail "last line: $last"
for label in '^full ' '^one-layer ' '^floor ' '^full / one-layer ' '^full / floor ' 'draw calls per frame' \
             'flame step' 'start to first frame' 'start / one-layer floor start' 'peak resident memory' \
             'peak memory over the floor' 'time between presented frames' 'process CPU while shown' \
             'at each size, device pixels +454x593 +1280x720 +1920x1080' 'presented frames a second' \
             'flame steps a second' 'process CPU, % of one core' '^  full / one-layer'; do
    grep -Eq "$label" "$out" || fail "no line matching \"$label\""
done
# Every case was timed: none of the medians is zero.
grep -E '^(full|one-layer|floor) +[0-9]' "$out" | awk '$2 <= 0 { bad = 1 } END { exit bad }' || fail "a case took no time"

"$bench" --offscreen --frames 0 >"$out" 2>&1
status=$?
[ "$status" -eq 2 ] || fail "--frames 0: expected exit status 2, found $status"
grep -q -- '--frames: expected a whole number from 1 to 1000000, found "0"' "$out" || fail "--frames 0: message"
echo "brasa-bench smoke test: 1 passed, 0 failed"
