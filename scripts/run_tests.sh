#!/usr/bin/env bash
# Runs the whole test suite of a build folder and fails if any test did not run: a test that cannot run on a
# machine the Makefile set up is a defect, not something to skip past.
#
#   scripts/run_tests.sh BUILD_DIR [extra ctest arguments, e.g. -j2 -R core]
set -uo pipefail

build=${1:?usage: run_tests.sh BUILD_DIR [ctest arguments]}
shift
report="$build/test-report.xml"
rm -f "$report"

status=0
ctest --test-dir "$build" --output-on-failure --output-junit "$(realpath -m "$report")" "$@" || status=$?

if [ ! -s "$report" ]; then
    echo "run_tests.sh: ctest wrote no report to $report" >&2
    exit 1
fi
# ctest marks a test that skipped itself (a skip exit code or GoogleTest's [  SKIPPED ]), was disabled or could
# not be started as not run.
skipped=$(grep -o '<testcase name="[^"]*"[^>]*status="\(notrun\|disabled\)"' "$report" |
    sed 's/<testcase name="\([^"]*\)".*/\1/')
if [ -n "$skipped" ]; then
    echo "run_tests.sh: these tests did not run, which is a failure here:" >&2
    echo "$skipped" | sed 's/^/  /' >&2
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
