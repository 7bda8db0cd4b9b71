#!/usr/bin/env bash
# The game opens "Wobbloms" on a 1024 x 768 desktop, draws its splash pictures (frames are not black away from
# the cursor in the corner), and shuts down cleanly when its window is closed.
set -u
game=$1 data=$2
here=$(dirname "$0")
wintool=$(dirname "$game")/wintool
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
cp "$game" "$data" "$dir"/
cd "$dir"
./wobbloms >out.txt 2>&1 & pid=$!
size=$("$wintool" wait Wobbloms 20) || { echo "no window"; cat out.txt; exit 1; }
[ "$size" = 1024x768 ] || { echo "window is $size"; exit 1; }
sleep 1
xwd -root -silent | convert xwd:- -crop 900x700+100+60 -format '%[fx:maxima.r+maxima.g+maxima.b]' info: >max.txt 2>/dev/null
max=$(cat max.txt)
[ -n "$max" ] && [ "$max" != 0 ] || { echo "frame is black"; exit 1; }
"$wintool" close Wobbloms
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
wait $pid; rc=$?
cat out.txt
[ $rc = 0 ] || { echo "exit status $rc"; exit 1; }
grep -qx 'Closing game..' out.txt && grep -qx 'Done' out.txt || { echo "missing shut-down lines"; exit 1; }
