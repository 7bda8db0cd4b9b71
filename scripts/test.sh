#!/usr/bin/env bash
# Builds everything (game, tools, tests, plug-in) and runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${WOB_BUILD_DIR:-$here/build}
jobs=${WOB_JOBS:-$(nproc)}
bash "$here/scripts/setup.sh"
bash "$here/scripts/check-layers.sh" "$here"
cmake -S "$here" -B "$build" -DWOB_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$jobs"
