#!/usr/bin/env bash
# scripts/mutants.sh on a small project of its own: a function its test pins and one it does not, changed since
# main. The check must report exactly the faults on the unpinned function, plant nothing on lines that did not
# change or inside strings and comments, not count a fault that does not build, and leave the tree as it found
# it: after a whole run, and when interrupted while a fault is planted.
#
#   mutants_test.sh MUTANTS_SCRIPT
set -uo pipefail
script=$(realpath "${1:?usage: mutants_test.sh MUTANTS_SCRIPT}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

repo="$work/project"
mkdir -p "$repo/core" "$repo/tests/core"
cd "$repo" || exit 1
git() { command git -c user.name=fixture -c user.email=fixture@example.invalid -c init.defaultBranch=main "$@"; }
git init -q

cat > CMakeLists.txt <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(fixture CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(GTest REQUIRED)
include(GoogleTest)
enable_testing()
include_directories(${CMAKE_SOURCE_DIR})
add_library(fixture_core STATIC core/level.cpp)
add_executable(brasa_core_tests tests/core/level_test.cpp)
target_link_libraries(brasa_core_tests PRIVATE fixture_core GTest::gtest GTest::gtest_main)
gtest_discover_tests(brasa_core_tests TEST_PREFIX core. PROPERTIES LABELS fast)
EOF
printf 'build*/\n' > .gitignore
cat > core/level.h <<'EOF'
#pragma once
struct Rank {
    int r;
    bool operator<(const Rank& o) const { return r < o.r; }
};
int levelCount();
int stepUp(int v);
int stepDown(int v);
bool before(Rank a, Rank b);
const char* levelName();
EOF
cat > core/level.cpp <<'EOF'
#include "core/level.h"

int levelCount() { return 11; }
EOF
cat > tests/core/level_test.cpp <<'EOF'
#include <gtest/gtest.h>

#include "core/level.h"

TEST(Level, StepUpWrapsAfterTheTop) {
    EXPECT_EQ(stepUp(3), 4);
    EXPECT_EQ(stepUp(9), 10);
    EXPECT_EQ(stepUp(10), 0);
}
EOF
git add -A && git commit -qm base
git checkout -qb change
# The change: stepUp (pinned above), stepDown (not pinned), a comparison Rank has no operator for (its fault
# does not build), and a string and a comment that look like code.
cat >> core/level.cpp <<'EOF'

int stepUp(int v) {
    if (v > 9) return 0;
    return v + 1;
}

int stepDown(int v) {
    if (v < 1) return 10;
    return v - 1;
}

bool before(Rank a, Rank b) { return a < b; }

// v < 1 + 2, and a call(); below
const char* levelName() { return "level < 10 + 1"; }
EOF
git add -A && git commit -qm change

# Every file outside .git and the check's own folder: its path, bytes and time.
snapshot() {
    find . \( -path ./.git -o -path ./build-mutants \) -prune -o -type f -print0 | sort -z |
        xargs -0 stat -c '%n %s %Y' && find . \( -path ./.git -o -path ./build-mutants \) -prune -o -type f -print0 |
        sort -z | xargs -0 sha256sum
}
check_tree_unchanged() {
    local when=$1
    [ -z "$(git status --porcelain --ignored=no)" ] || fail "$when: git status is not clean: $(git status --short)"
    snapshot > "$work/after"
    cmp -s "$work/before" "$work/after" || fail "$when: files changed: $(diff "$work/before" "$work/after")"
}
snapshot > "$work/before"

# --- a whole run --------------------------------------------------------------------------------------------
"$script" > "$work/out" 2> "$work/err"
status=$?
[ "$status" -eq 0 ] || fail "the run ended with status $status; its messages:$(echo; cat "$work/err")"
cat > "$work/expected" <<'EOF'
core/level.cpp:11: if (v < 1) return 10; → if (v <= 1) return 10;
core/level.cpp:12: return v - 1; → return v + 1;
EOF
diff "$work/expected" "$work/out" > "$work/diff" || fail "survivors differ from the unpinned half (- expected, + found):
$(cat "$work/diff")"
grep -q ": 5 faults tried in [0-9]* min: 2 killed, 2 survived, 1 did not build$" "$work/err" ||
    fail "expected 5 faults: 2 killed, 2 survived, 1 that does not build; its messages:$(echo; cat "$work/err")"
check_tree_unchanged "after a whole run"

# --- interrupted while a fault is planted -------------------------------------------------------------------
# The copy the faults go into must be restored too, or the next run would start from a fault; the tree itself
# is never written.
copy_file=build-mutants/core/level.cpp
for signal in INT TERM; do
    set -m   # a job of its own, so it receives SIGINT as from a terminal rather than ignoring it
    "$script" > "$work/out" 2> "$work/err" &
    pid=$!
    set +m
    # However long a busy machine takes to get there: the run plants a fault or ends.
    until [ -f "$copy_file" ] && ! cmp -s core/level.cpp "$copy_file"; do
        if ! kill -0 "$pid" 2> /dev/null; then
            fail "SIG$signal: no fault was ever planted in $copy_file; its messages:$(echo; cat "$work/err")"
            break
        fi
        sleep 0.05
    done
    kill "-$signal" "$pid"
    wait "$pid"
    status=$?
    [ "$status" -eq 130 ] || fail "SIG$signal: expected status 130, found $status"
    grep -q "interrupted" "$work/err" || fail "SIG$signal: it did not say it was interrupted"
    # What it found before the signal is still reported, and nothing else.
    grep -q ": [0-9]* faults tried in" "$work/err" || fail "SIG$signal: no count of the faults tried"
    if grep -vxF -f "$work/expected" "$work/out" > "$work/extra"; then
        fail "SIG$signal: reported as survivors: $(cat "$work/extra")"
    fi
    cmp -s core/level.cpp "$copy_file" || fail "SIG$signal: the copy still holds a fault: $(diff core/level.cpp "$copy_file")"
    check_tree_unchanged "after SIG$signal"
done

[ "$failures" -eq 0 ] && echo "PASS"
exit $((failures > 0))
