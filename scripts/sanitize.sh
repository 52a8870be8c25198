#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan (LeakSanitizer on) in its own build folder and runs the whole
# test suite there. Any memory error, leak or undefined behaviour stops the test that caused it, a float converted
# to an integer that cannot hold it included (GCC's UBSan leaves that check out unless named: CMakeLists.txt
# names it).
#
#   scripts/sanitize.sh [extra ctest arguments, e.g. -R core]
#
# Environment: BUILD_DIR (default build-asan), JOBS (default 2), BRASA_WERROR (ON: warnings are errors, default OFF),
# BRASA_CMAKE_ARGS (extra options for configuring).
# Leaks inside the Mesa GL driver stack are suppressed by scripts/lsan.supp; our own code never is.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="${BUILD_DIR:-build-asan}"
jobs="${JOBS:-2}"

cmake -S . -B "$build" -DBRASA_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRASA_WERROR="${BRASA_WERROR:-OFF}" \
    ${BRASA_CMAKE_ARGS:-}
cmake --build "$build" -j"$jobs"

# The GL driver is loaded with dlopen and unloaded again when SDL lets go of it. Blocks that only its globals
# pointed to then look leaked, and its frames cannot even be named, so no suppression can match them. Preloaded,
# the driver stays mapped until exit: those blocks stay reachable, and a real leak in it is named and matched by
# lsan.supp. (The sanitizer runtime then no longer comes first in the library list, which is harmless here.)
multiarch="$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)"
preload=()
for lib in "/usr/lib/$multiarch/libEGL_mesa.so.0" "/usr/lib/$multiarch/libGLX_mesa.so.0" "/usr/lib/$multiarch/dri/swrast_dri.so"; do
    [[ -e "$lib" ]] && preload+=("$lib")
done
if [[ ${#preload[@]} -gt 0 ]]; then
    export LD_PRELOAD="$(IFS=:; echo "${preload[*]}")${LD_PRELOAD:+:$LD_PRELOAD}"
fi

# abort_on_error: a report kills the test with SIGABRT, which ctest cannot mistake for a pass.
# alloc_dealloc_mismatch=0: Debian 12's current Mesa (22.3.6-1+deb12u2) has its LLVM free with free() the
# buffers it took with operator new when llvmpipe drops a compiled shader variant, inside any draw; this
# runtime cannot suppress that report by library, and it is the driver's, not ours.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:alloc_dealloc_mismatch=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$root/scripts/run_tests.sh" "$build" -j"$jobs" "$@"
