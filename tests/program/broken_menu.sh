#!/usr/bin/env bash
# A truncated main menu file: the game says which file it could not read, runs on without that
# menu and still shuts down cleanly when its window is closed.
set -u
game=$1 data=$2
tools=$(dirname "$game")
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
cp "$game" "$dir"/
"$tools/archive_cut" "$data" "$dir/data.bin" game/data/compress/xml_bin/main_menu.bin 100 || exit 1
cd "$dir"
./wobbloms >out.txt 2>&1 & pid=$!
"$tools/wintool" wait Wobbloms 20 >/dev/null || { echo "no window"; cat out.txt; exit 1; }
for _ in $(seq 100); do grep -q "Can't load menu" out.txt && break; sleep 0.1; done
sleep 0.5
"$tools/wintool" close Wobbloms
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
wait $pid; rc=$?
cat out.txt
[ $rc = 0 ] || { echo "exit status $rc"; exit 1; }
grep -q "^Can't load menu 'game/data/compress/xml_bin/main_menu.bin': " out.txt ||
  { echo "missing the menu's line"; exit 1; }
grep -qx 'Closing game..' out.txt && grep -qx 'Done' out.txt || { echo "missing shut-down lines"; exit 1; }
