#!/usr/bin/env bash
# Builds the game and runs it on the sample data. Without a display it runs
# under a virtual one for a few seconds and saves a screenshot.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${WOB_BUILD_DIR:-$here/build}
bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target wobbloms sample_data intro_video
cd "$build"
if [ -n "${DISPLAY:-}" ]; then
  exec ./wobbloms
fi
# A machine without a display usually has no sound card either.
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
shot="$build/screenshot.png"
seconds=${WOB_RUN_SECONDS:-8}
"$here/scripts/with-xvfb.sh" bash -c '
  ./wobbloms & pid=$!
  sleep "$1"
  xwd -root -silent | convert xwd:- "$2"
  kill -TERM $pid 2>/dev/null; wait $pid 2>/dev/null; true' _ "$seconds" "$shot"
echo "No display: ran the game under Xvfb for ${seconds} s; screenshot saved to $shot"
