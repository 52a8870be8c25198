#!/usr/bin/env bash
# Plants one small fault at a time on the lines of the program's code changed since BASE and reports each fault
# that no test notices (a survivor): a behaviour nothing pins yet.
#
#   scripts/mutants.sh [--max N] [--minutes M] [--build DIR] [--jobs J] [--list] [BASE] [-- PATH...]
#
# BASE        what the change is measured from (default: the merge base with main). The empty tree,
#             4b825dc642cb6eb9a060e54bf8d69288fbee4904, takes every line.
# PATH...     only these files or folders (default: all of the program's code, not tests/ or fuzz/).
# --max N     the most faults to try (default 60). With more candidates, they are sampled across the files in
#             proportion to each file's candidates and evenly spaced within each file.
# --minutes M start no new fault after M minutes (default: no limit).
# --build DIR where the copy of the tree and its build live (default: build-mutants in the tree).
# --jobs J    build and test jobs (default 2).
# --list      print the faults it would plant and stop.
#
# At most one fault a line: a comparison turned (< and <=, == and !=), an arithmetic operator or a sign flipped,
# && and || swapped, a condition forced false, a constant moved by one, a call or a return dropped; never inside
# a string or a comment. Each fault is built and run through stages, each only if the fault survived the one
# before: the fast tests (ctest label "fast") of the suite that mirrors the file's folder, the other fast tests
# whose executables link the file, and for platform and app code the end-to-end tests (label "e2e") of the
# programs that contain it; the other fast tests one executable at a time, the suites with most tests first. A
# stage builds only its own executables (Ninja, where it is installed, keeps each rebuild to the one file and
# its links), and runs each test executable once for all its fast tests. A fault that
# does not build is not counted; one that makes a test fail is killed, and so is one that makes a fast test use
# several times the processor time it used without a fault (a loop that never ends; how busy the machine is does
# not count) or an end-to-end test run past its own ctest timeout. Survivors go to standard output as
# "file:line: original → planted"; progress goes to standard error.
#
# The faults are planted in a copy of the tree under the build folder, which is synchronised with the tree at
# each start; the tree itself is only read, so it is left as it was however the run ends. Tests that already
# fail before any fault is planted are left out, with a warning.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
helper="$here/mutants_helper.py"
fail() { echo "mutants.sh: $*" >&2; exit 2; }

most=60 minutes="" build="" jobs=2 list=0 base="" paths=()
while [ $# -gt 0 ]; do
    case "$1" in
        --max) [[ ${2:-} =~ ^[0-9]+$ ]] || fail "--max expects a number of faults, found '${2:-}'"; most=$2; shift 2 ;;
        --minutes) [[ ${2:-} =~ ^[0-9]+$ ]] || fail "--minutes expects whole minutes, found '${2:-}'"; minutes=$2; shift 2 ;;
        --build) [ -n "${2:-}" ] || fail "--build expects a folder"; build=$2; shift 2 ;;
        --jobs) [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || fail "--jobs expects a number, found '${2:-}'"; jobs=$2; shift 2 ;;
        --list) list=1; shift ;;
        -h|--help) sed -n '2,/^set -uo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        --) shift; paths=("$@"); break ;;
        -*) fail "unknown option '$1' (see --help)" ;;
        *) [ -z "$base" ] || fail "one BASE expected, found '$base' and '$1'"; base=$1; shift ;;
    esac
done

repo=$(git rev-parse --show-toplevel 2>/dev/null) || fail "run it inside the project's git tree"
cd "$repo" || exit 2
if [ -z "$base" ]; then
    base=$(git merge-base HEAD main 2>/dev/null) || fail "no merge base with main: give BASE"
fi
git rev-parse --verify --quiet "$base^{tree}" > /dev/null || fail "BASE '$base' is not a commit or tree here"
copy=$(realpath -m "${build:-$repo/build-mutants}")
mkdir -p "$copy" || fail "cannot make $copy"
case "$copy/" in "$repo/"*) git check-ignore -q "$copy/" ||
    fail "the build folder $copy is inside the tree but not ignored by git" ;; esac
cmake_build="$copy/build"
state="$cmake_build/mutants"
mkdir -p "$state" || fail "cannot make $state"
log="$state/log"
: > "$log"
started=$SECONDS

# --- the faults ---------------------------------------------------------------------------------------------
read -r candidates files chosen < <(python3 "$helper" plan "$repo" "$base" "$most" "$state/plan.jsonl" "${paths[@]}") ||
    fail "could not read the changes since $base"
if [ "$chosen" -eq 0 ]; then
    echo "mutants.sh: no line of the program's code changed since $base takes a fault" >&2
    exit 0
fi
sampled=""
[ "$chosen" -lt "$candidates" ] && sampled=" (sampled across the files)"
echo "mutants.sh: $chosen of $candidates faults on changed lines in $files files since $(git rev-parse --short "$base")$sampled" >&2
python3 "$helper" show "$state/plan.jsonl" > "$state/faults.tsv"
if [ "$list" -eq 1 ]; then
    cut -f2,3,5 "$state/faults.tsv" | sed 's/\t/:/; s/\t/: /'
    exit 0
fi

# --- the copy the faults go into, and its build -------------------------------------------------------------
current=""   # the file in the copy that holds a fault now
child=""     # the process group of the build or tests running now
restore() {
    if [ -n "$current" ]; then
        cp "$repo/$current" "$copy/$current"
        current=""
    fi
}
on_exit() {
    if [ -n "$child" ]; then
        kill -TERM -- "-$child" 2> /dev/null
        wait "$child" 2> /dev/null
    fi
    restore
}
# The counts, and the survivors so far on standard output: an interrupted run keeps what it found.
killed=0 survived=0 unbuilt=0 unreached=0 tried=0
survivors=()
report() {
    echo "mutants.sh: $tried faults tried in $(( (SECONDS - started) / 60 )) min: $killed killed, $survived survived$( \
        [ "$unreached" -gt 0 ] && echo " ($unreached on code no test reaches)"), $unbuilt did not build" >&2
    [ "${#survivors[@]}" -eq 0 ] || printf '%s\n' "${survivors[@]}"
}
on_signal() {
    echo "mutants.sh: interrupted; the copy is restored and the tree was never written" >&2
    # The fault under way has no verdict.
    [ -n "$current" ] && tried=$((tried - 1))
    report
    exit 130
}
trap on_exit EXIT
trap on_signal INT TERM HUP

# Runs a command in a process group of its own with a time limit, so an interruption or a fault that hangs a
# test ends everything it started.
run_bounded() {
    local limit=$1
    shift
    setsid timeout -k 10 "$limit" "$@" >> "$log" 2>&1 &
    child=$!
    wait "$child"
    local status=$?
    child=""
    return "$status"
}

python3 "$helper" sync "$repo" "$copy" || fail "could not copy the tree into $copy"
mkdir -p "$cmake_build/.cmake/api/v1/query" && touch "$cmake_build/.cmake/api/v1/query/codemodel-v2"
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# Ninja rebuilds a target for one changed file in a fraction of make's time. A build folder made with another
# generator is configured afresh.
if command -v ninja > /dev/null; then
    launcher+=(-G Ninja)
    if [ -f "$cmake_build/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$cmake_build/CMakeCache.txt"; then
        rm -rf "$cmake_build/CMakeCache.txt" "$cmake_build/CMakeFiles"
    fi
fi
echo "mutants.sh: configuring and building the tests the faults reach in $cmake_build (log: $log)" >&2
run_bounded 600 cmake -S "$copy" -B "$cmake_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRASA_TESTS=ON "${launcher[@]}" ||
    fail "configuring the copy failed; see $log"
read -r -a reached < <(python3 "$helper" targets "$cmake_build" "$state/plan.jsonl"; echo)
if [ "${#reached[@]}" -gt 0 ]; then
    run_bounded 3600 cmake --build "$cmake_build" -j"$jobs" --target "${reached[@]}" ||
        fail "the tree as it is does not build; see $log"
fi
ctest --test-dir "$cmake_build" --show-only=json-v1 > "$state/tests.json" 2>> "$log" || fail "ctest cannot list the tests"
python3 "$helper" stages "$cmake_build" "$state/plan.jsonl" "$state/tests.json" "$state/stages.tsv" ||
    fail "could not tell which tests reach the files"
# What the tests run besides the test executables (the end-to-end tests' own X clients, say).
read -r -a needed < <(cut -f3 "$state/stages.tsv" | tr ' ' '\n' | sed '/^$/d' | sort -u | paste -sd' '; echo)
if [ "${#needed[@]}" -gt 0 ]; then
    run_bounded 3600 cmake --build "$cmake_build" -j"$jobs" --target "${needed[@]}" ||
        fail "the tree as it is does not build; see $log"
fi

# Runs the end-to-end tests of these numbers through ctest (a list of names would make a regular expression too
# long for it), all of them or (stop) only until one fails; fails if any fails. Each is bounded by its own ctest
# timeout; the limit here is only a backstop. The report of the run is left in $state/report.xml.
run_tests() {
    local stop=()
    [ "$1" = stop ] && stop=(--stop-on-failure)
    shift
    rm -f "$state/report.xml"
    run_bounded 7200 ctest --test-dir "$cmake_build" -I "0,0,0,$(IFS=,; echo "$*")" -j"$jobs" "${stop[@]}" \
        --output-junit "$state/report.xml"
}

# The tests, once without a fault: those that fail already cannot tell anything, and what the fast ones use of
# the processor bounds their runs with a fault. The fast tests run by executable (see the helper's run).
mapfile -t fast_numbers < <(awk -F'\t' '$2 != "e2e" { print $5 }' "$state/stages.tsv" | tr ' ' '\n' | sed '/^$/d' | sort -un)
mapfile -t e2e_numbers < <(awk -F'\t' '$2 == "e2e" { print $5 }' "$state/stages.tsv" | tr ' ' '\n' | sed '/^$/d' | sort -un)
declare -A usable=()
rm -f "$state/cpu.json" "$state/baseline.tsv"
if [ "${#fast_numbers[@]}" -gt 0 ]; then
    echo "mutants.sh: running the ${#fast_numbers[@]} fast tests that reach the faults, without a fault" >&2
    run_bounded 7200 python3 "$helper" run "$state/tests.json" "$state" baseline "${fast_numbers[@]}"
    [ -s "$state/baseline.tsv" ] || fail "the tests without a fault did not run; see $log"
    while IFS=$'\t' read -r name status; do
        if [ "$status" = run ]; then usable[$name]=1
        else echo "mutants.sh: warning: $name fails without a fault; left out" >&2; fi
    done < "$state/baseline.tsv"
fi
if [ "${#e2e_numbers[@]}" -gt 0 ]; then
    echo "mutants.sh: running the ${#e2e_numbers[@]} end-to-end tests that reach the faults, without a fault" >&2
    run_tests all "${e2e_numbers[@]}"
    [ -s "$state/report.xml" ] || fail "the tests without a fault did not run; see $log"
    while IFS=$'\t' read -r name status; do
        if [ "$status" = run ]; then usable[$name]=1
        else echo "mutants.sh: warning: $name fails without a fault; left out" >&2; fi
    done < <(python3 - "$state/report.xml" <<'EOF'
import sys, xml.etree.ElementTree as ET
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    print(f'{case.get("name")}\t{case.get("status")}')
EOF
)
fi

# --- planting ------------------------------------------------------------------------------------------------
total=$(wc -l < "$state/faults.tsv")
while IFS=$'\t' read -r index file line kind shown; do
    if [ -n "$minutes" ] && [ $((SECONDS - started)) -ge $((minutes * 60)) ]; then
        echo "mutants.sh: $minutes minutes are up; $((total - tried)) faults not tried" >&2
        break
    fi
    tried=$((tried + 1))
    current=$file
    python3 "$helper" apply "$state/plan.jsonl" "$index" "$repo" "$copy" < /dev/null || fail "could not plant $file:$line"
    verdict="survived" reason=""
    stages=0
    while IFS=$'\t' read -r sfile stage targets names numbers; do
        [ "$sfile" = "$file" ] || continue
        read -r -a tests <<< "$names"
        read -r -a ids <<< "$numbers"
        kept=()
        for k in "${!tests[@]}"; do
            [ -n "${usable[${tests[k]}]+set}" ] && kept+=("${ids[k]}")
        done
        [ "${#kept[@]}" -gt 0 ] || continue
        stages=$((stages + 1))
        read -r -a build_targets <<< "$targets"
        if ! run_bounded 1800 cmake --build "$cmake_build" -j"$jobs" --target "${build_targets[@]}"; then
            verdict="did not build"
            break
        fi
        if [ "$stage" != e2e ]; then
            rm -f "$state/failed"
            if ! run_bounded 7200 python3 "$helper" run "$state/tests.json" "$state" stop "${kept[@]}"; then
                verdict="killed"
                reason=$(cat "$state/failed" 2> /dev/null || echo "a test run that did not finish")
                break
            fi
        elif ! run_tests stop "${kept[@]}"; then
            verdict="killed"
            reason=$(python3 - "$state/report.xml" <<'EOF'
import sys, xml.etree.ElementTree as ET
try:
    cases = list(ET.parse(sys.argv[1]).getroot().iter("testcase"))
except Exception:
    cases = []
print(next((c.get("name") for c in cases if c.get("status") == "fail"), "a test that did not finish in time"))
EOF
)
            break
        fi
    done < "$state/stages.tsv"
    [ "$stages" -eq 0 ] && [ "$verdict" = survived ] && reason="no test reaches it"
    restore
    case "$verdict" in
        killed) killed=$((killed + 1)) ;;
        "did not build") unbuilt=$((unbuilt + 1)) ;;
        survived)
            survived=$((survived + 1))
            [ -n "$reason" ] && unreached=$((unreached + 1))
            survivors+=("$file:$line: $shown")
            ;;
    esac
    echo "mutants.sh: [$tried/$total] $file:$line ($kind) $verdict${reason:+: $reason}" >&2
done < "$state/faults.tsv"

restore
report
