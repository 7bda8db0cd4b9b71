#!/usr/bin/env bash
# Builds everything (game, tools, tests, plug-in) and runs every test; then builds the
# game's unit and gl tests again with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs them with leak detection on (WOB_SANITIZE=0 leaves that stage out).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${WOB_BUILD_DIR:-$here/build}
asan_build=${WOB_ASAN_BUILD_DIR:-$here/build-asan}
jobs=${WOB_JOBS:-$(nproc)}
bash "$here/scripts/setup.sh"
bash "$here/scripts/check-layers.sh" "$here"
cmake -S "$here" -B "$build" -DWOB_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs"
(cd "$build" && ctest --output-on-failure -j "$jobs")

[ "${WOB_SANITIZE:-1}" = 0 ] && exit 0
echo "== sanitizer stage: unit and gl tests under ASan, UBSan and LeakSanitizer ($asan_build)"
# -O1 and line tables only: reports keep their file and line, the build takes less time.
san="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$here" -B "$asan_build" -DWOB_PLUGIN=OFF -DWOB_FUZZ=OFF -DWOB_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS=$san" "-DCMAKE_C_FLAGS=$san" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
cmake --build "$asan_build" -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0
export LSAN_OPTIONS=suppressions=$here/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The GL driver is opened and closed again by libGL; once unmapped, the blocks its globals
# held look leaked and their frames cannot be named. Loaded up front it stays mapped.
for driver in /usr/lib/*/dri/swrast_dri.so; do
  if [ -f "$driver" ]; then export LD_PRELOAD=$driver; break; fi
done
cd "$asan_build"
if ctest --output-on-failure -j "$jobs" -L 'unit|gl'; then
  exit 0
fi
# Which test raised which report, from the log of the run.
echo "== sanitizer stage failed; reports by test:"
awk '
  / Testing: / { test = $NF; next }
  /(AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)|runtime error:/ && test != "" {
    if (!seen[test, $0]++) print "  " test ": " $0
  }
  /^Test Failed\.|^Test Passed\./ { test = "" }
' Testing/Temporary/LastTest.log | grep -E "SUMMARY|ERROR|runtime error" || echo "  (no sanitizer report: see the output above)"
exit 1
