#!/usr/bin/env bash
# bench/plugin/run.sh [BUILD]: runs the plug-in's call-overhead benchmark with the
# mingw build's qvhost.exe under Wine (BUILD defaults to ./build; the plug-in must be
# built there with -DWOB_PLUGIN=ON). QV_BENCH_ROUNDS sets the number of rounds.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath "${1:-$root/build}")
bin="$build/plugin/bin"
if [ ! -f "$bin/qvhost.exe" ]; then
  echo "run.sh: no $bin/qvhost.exe; build with -DWOB_PLUGIN=ON first" >&2
  exit 1
fi
exec bash "$root/scripts/run-plugin-test.sh" run "$bin" "$build/plugin-tests/prefix" "$build/plugin-bench" \
  "$here/call_overhead.lua"
