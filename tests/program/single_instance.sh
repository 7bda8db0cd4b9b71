#!/usr/bin/env bash
# A second instance refuses to start; after the first is killed, a new one starts.
set -u
game=$1 data=$2
wintool=$(dirname "$game")/wintool
dir=$(mktemp -d); trap 'kill -9 $pid $pid3 2>/dev/null; rm -rf "$dir"' EXIT
pid3=
cp "$game" "$data" "$dir"/
cd "$dir"
./wobbloms >first.txt 2>&1 & pid=$!
"$wintool" wait Wobbloms 20 >/dev/null || { echo "no window"; cat first.txt; exit 1; }
timeout 20 ./wobbloms >second.txt 2>&1; rc=$?
cat second.txt
[ $rc = 255 ] || { echo "second instance exit status $rc"; exit 1; }
grep -q 'Wobbloms Already Running' second.txt && grep -q 'Error' second.txt || { echo "no message"; exit 1; }
kill -9 $pid; wait $pid 2>/dev/null
./wobbloms >third.txt 2>&1 & pid3=$!
"$wintool" wait Wobbloms 20 >/dev/null || { echo "no window after a killed instance"; cat third.txt; exit 1; }
"$wintool" close Wobbloms
wait $pid3; rc=$?
[ $rc = 0 ] || { echo "third instance exit status $rc"; exit 1; }
