#!/usr/bin/env bash
# Closing the window while the intro plays ends the program cleanly after start-up.
set -u
game=$1 data=$2
wintool=$(dirname "$game")/wintool
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
cp "$game" "$data" "$(dirname "$game")/intro.ogv" "$dir"/
cd "$dir"
./wobbloms >out.txt 2>&1 & pid=$!
"$wintool" wait Wobbloms 20 >/dev/null || { echo "no window"; cat out.txt; exit 1; }
sleep 0.3
"$wintool" close Wobbloms
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
wait $pid; rc=$?
cat out.txt
[ $rc = 0 ] || { echo "exit status $rc"; exit 1; }
grep -q 'skipping the intro' out.txt && { echo "the intro did not play"; exit 1; }
grep -qx 'Finished init' out.txt && grep -qx 'Closing game..' out.txt && grep -qx 'Done' out.txt || { echo "missing lines"; exit 1; }
