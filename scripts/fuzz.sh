#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build folder and runs each for a bounded time.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]      (default: 60 s, every target in fuzz/)
#
# Each target first replays its seeds and fuzz/regressions/<target>/, then fuzzes from its seeds plus the corpus
# it grew in earlier runs (kept in the build folder). A crash, leak, sanitizer report (a float converted to an
# integer that cannot hold it included), timeout (-timeout=5 s), oversized allocation (-rss_limit_mb=2048) or
# exception other than std::runtime_error stops that target; its input is saved under $BUILD_DIR/findings/<target>/.
# Copy it to fuzz/regressions/<target>/ (with a name saying what it breaks) once fixed, so the ordinary test suite
# keeps replaying it. Exits 1 if any target found something.
#
# Environment: BUILD_DIR (default build-fuzz), JOBS (default 2), FUZZ_ARGS (extra libFuzzer options),
# BRASA_WERROR (ON: warnings are errors, default OFF), BRASA_CMAKE_ARGS (extra options for configuring).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds="${1:-60}"
shift || true
build="${BUILD_DIR:-build-fuzz}"
jobs="${JOBS:-2}"

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    for f in fuzz/fuzz_*.cpp; do
        name="${f#fuzz/fuzz_}"
        targets+=("${name%.cpp}")
    done
fi

mkdir -p "$build"
CC=clang CXX=clang++ cmake -S . -B "$build" -DBRASA_FUZZ=ON -DBRASA_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBRASA_WERROR="${BRASA_WERROR:-OFF}" ${BRASA_CMAKE_ARGS:-} >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}"

# Leaks are findings; abort on the first UBSan report so libFuzzer keeps the input.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

status=0
summary=()
for t in "${targets[@]}"; do
    bin="$build/fuzz/fuzz_$t"
    corpus="$build/corpus/$t"
    findings="$build/findings/$t"
    log="$build/fuzz_$t.log"
    mkdir -p "$corpus" "$findings"
    dict=()
    [[ -f "fuzz/$t.dict" ]] && dict=(-dict="fuzz/$t.dict")

    # Old crashes first: a regression is reported as such, before any new search.
    regressions=()
    while IFS= read -r -d '' f; do regressions+=("$f"); done \
        < <(find "fuzz/regressions/$t" -type f ! -name '.*' -print0 2>/dev/null | sort -z)
    if [[ ${#regressions[@]} -gt 0 ]]; then
        echo "== fuzz_$t: replaying ${#regressions[@]} regression inputs"
        # As in the replay tests: no input needs a single block over 256 MiB.
        if ! "$bin" -runs=0 -rss_limit_mb=2048 -malloc_limit_mb=256 -timeout=5 "${regressions[@]}" >"$build/fuzz_${t}_regressions.log" 2>&1; then
            tail -n 40 "$build/fuzz_${t}_regressions.log"
            summary+=("fuzz_$t: a regression input fails again (see $build/fuzz_${t}_regressions.log)")
            status=1
            continue
        fi
    fi

    echo "== fuzz_$t: fuzzing for $seconds s"
    before=$(find "$findings" -type f | wc -l)
    set +e
    # New inputs go to the first folder; the seeds are read only.
    "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=5 -print_final_stats=1 \
        -artifact_prefix="$findings/" "${dict[@]}" ${FUZZ_ARGS:-} "$corpus" "fuzz/corpus/$t" >"$log" 2>&1
    rc=$?
    set -e
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    cov=$(grep -Eo 'cov: [0-9]+' "$log" | tail -n 1 || true)
    units=$(find "$corpus" -type f | wc -l)
    after=$(find "$findings" -type f | wc -l)
    crashes=$((after - before))
    if [[ $rc -ne 0 || $crashes -gt 0 ]]; then
        grep -E 'ERROR|SUMMARY|==[0-9]+==|runtime error|Test unit written|deadly signal|uncaught' "$log" | head -n 20 || true
        summary+=("fuzz_$t: ${execs:-?} executions, ${cov:-cov: ?}, corpus $units, FOUND $crashes (exit $rc): $findings, log $log")
        status=1
    else
        summary+=("fuzz_$t: ${execs:-?} executions, ${cov:-cov: ?}, corpus $units, 0 crashes")
    fi
done

echo "== fuzz summary"
printf '%s\n' "${summary[@]}"
exit $status
