#!/usr/bin/env bash
# Fails when a file of the game includes a folder above its own layer, naming the file and the include.
# Layers, bottom up: platform; data; render and video; engine; menu and gameplay; app.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

level() {
    case $1 in
    platform) echo 0 ;;
    data) echo 1 ;;
    render | video) echo 2 ;;
    engine) echo 3 ;;
    menu | gameplay) echo 4 ;;
    app) echo 5 ;;
    *) echo -1 ;;
    esac
}

bad=0
for folder in platform data render video engine menu gameplay app; do
    [ -d "$folder" ] || continue
    own=$(level "$folder")
    while IFS=: read -r file line text; do
        target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$text")
        [ "$target" = "$text" ] && continue  # an include without a folder
        lvl=$(level "$target")
        if [ "$lvl" -lt 0 ] && [ -d "$target" ]; then
            # tools/, tests/ and the plug-in are not part of the game.
            echo "$file:$line: includes \"$target/...\", which the game must not use: $text" >&2
            bad=1
        elif [ "$lvl" -gt "$own" ]; then
            echo "$file:$line: $folder/ includes $target/, a layer above it: $text" >&2
            bad=1
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -r "$folder" --include='*.h' --include='*.cpp' --include='*.hpp' --include='*.inl' /dev/null || true)
done
if [ "$bad" -ne 0 ]; then
    echo "layer check failed" >&2
    exit 1
fi
echo "layer check passed"
