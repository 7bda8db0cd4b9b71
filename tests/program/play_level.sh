#!/usr/bin/env bash
# The built game driven by X input: through the splash and the main menu to the tree, into
# level 0 for one player, its pad keys pressed, Escape and back to the tree from the in-game
# menu, then the window closed: a clean exit, the shut-down lines, level 0's key bindings in
# the settings file and the level's meter frame on screen.
set -u
game=$1 data=$2
tools=$(cd "$(dirname "$game")" && pwd)
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
shots=${WOB_SHOTS:-$dir}
cp "$game" "$data" "$dir"/
cd "$dir"
export HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config XDG_DOCUMENTS_DIR=$dir/home/Documents ALSOFT_DRIVERS=null
mkdir -p "$HOME"
./wobbloms >out.txt 2>&1 & pid=$!
fail() { echo "$1"; cat out.txt; kill $pid 2>/dev/null; exit 1; }
"$tools/wintool" wait Wobbloms 20 >/dev/null || fail "no window"
wid=$(xdotool search --name '^Wobbloms$' | head -1)
[ -n "$wid" ] || fail "no window id"
# A click at a logical point of the 1024 x 768 window: press and release a frame apart.
click() {
  xdotool mousemove --window "$wid" "$1" "$2"; sleep 0.2
  xdotool mousedown 1; sleep 0.2; xdotool mouseup 1
}
shot() { xwd -id "$wid" -silent | convert xwd:- "$shots/$1.png"; }
# Pixel colour at (x, y) of a shot, as "r g b".
pixel() { convert "$shots/$1.png" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:; }
# near SHOT X Y R G B: the pixel is within 40 of the colour in each channel.
near() {
  local p; p=$(pixel "$1" "$2" "$3")
  set -- $p "$4" "$5" "$6"
  [ $(( ($1-$4)*($1-$4) < 1600 && ($2-$5)*($2-$5) < 1600 && ($3-$6)*($3-$6) < 1600 )) = 1 ]
}
# step NAME X Y WAIT CHECK...: clicks until the shot taken WAIT seconds later passes CHECK (the
# title's butterflies fly over the buttons and may take a click).
step() {
  local name=$1 x=$2 y=$3 wait=$4; shift 4
  for try in 1 2 3 4 5; do
    click "$x" "$y"; xdotool mousemove --window "$wid" 1010 20; sleep "$wait"
    shot "$name"; cp "$shots/$name.png" "$shots/$name-$try.png"
    "$@" && return 0
  done
  fail "no $name after the click at ($x, $y)"
}
tree() { near "$1" 512 150 100 70 40; }       # the tree's trunk
box() { near "$1" 280 170 219 205 161; }      # the level box's panel
meter() { near "$1" 512 10 235 215 160; }     # the rim of the meter frame round (512, 45)
paused() { near "$1" 512 300 120 190 80; }    # the in-game menu's Resume button

sleep 5                                  # splash, then "main_menu" after its timer
shot main_menu
step tree 512 260 5 tree tree            # Play, the loading screen, "menu_tree_wrapper"
sleep 7                                  # the tree's hint shows, then hides by itself
step level_box 360 470 1.2 box level_box # level 0's node opens the level box
click 512 400                            # Play (one player)
for _ in $(seq 30); do sleep 0.5; shot level; meter level && break; done
meter level || fail "no meter frame in the level"
for k in 1 2 3 4 1 2 3 4; do xdotool key --window "$wid" "$k"; sleep 0.15; done
xdotool key --window "$wid" Escape; sleep 1
shot in_game_menu
paused in_game_menu || fail "no in-game menu"
step back_to_tree 512 460 5 tree back_to_tree  # Leave
"$tools/wintool" close Wobbloms
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
wait $pid; rc=$?
cat out.txt
[ $rc = 0 ] || { echo "exit status $rc"; exit 1; }
grep -qx 'Closing game..' out.txt && grep -qx 'Done' out.txt || { echo "missing shut-down lines"; exit 1; }
settings="$HOME/Documents/My Games/QIV/Wobbloms/settings.bin"
[ -f "$settings" ] || { echo "no settings file"; exit 1; }
python3 - "$settings" <<'EOF' || { echo "level 0's bindings are not in the settings file"; exit 1; }
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
found = [n for n in range(8) if struct.pack('<I', zlib.crc32(b'player_one_pad_%d_0' % n)) in data]
sys.exit(0 if found else 1)
EOF
