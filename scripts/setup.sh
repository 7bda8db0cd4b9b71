#!/usr/bin/env bash
# Installs what the build, the tests and the run need, when it is missing.
# Quiet and quick when everything is already there.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

SUDO=
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive

packages=(
  cmake make g++ pkg-config clang libclang-rt-14-dev
  libsfml-dev libpng-dev zlib1g-dev libminizip-dev libboost-dev
  libtheora-dev libvorbis-dev libogg-dev libopenal-dev libgl-dev libx11-dev
  libfreetype-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-apps xdotool imagemagick libgl1-mesa-dri
  g++-mingw-w64-i686 binutils-mingw-w64-i686 dpkg-dev
  wine wine32:i386
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

updated=0
apt_update() {
  if [ $updated = 0 ]; then $SUDO apt-get update -qq >/dev/null; updated=1; fi
}

if [ ${#missing[@]} -gt 0 ]; then
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  echo "setup: installing ${missing[*]}"
  apt_update
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Lua 5.1 sources for the stand-in host runtime, from the distribution's own source package.
luadir="$here/.deps/lua5.1"
if [ ! -f "$luadir/src/lapi.c" ]; then
  src=/etc/apt/sources.list.d/wob-deb-src.sources
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    # Derive a source entry from the machine's own binary entries.
    tmp=$(mktemp)
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      grep -q 'debian' "$f" || continue
      sed -e 's/^Types:.*/Types: deb-src/' "$f" >>"$tmp"; echo >>"$tmp"
    done
    if [ -f /etc/apt/sources.list ]; then
      grep -E '^deb[[:space:]]' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"${tmp}.list" || true
      [ -s "${tmp}.list" ] && $SUDO cp "${tmp}.list" /etc/apt/sources.list.d/wob-deb-src.list
    fi
    [ -s "$tmp" ] && $SUDO cp "$tmp" "$src"
    rm -f "$tmp" "${tmp}.list"
    updated=0
  fi
  apt_update
  work=$(mktemp -d)
  (cd "$work" && apt-get source -qq lua5.1 >/dev/null 2>&1)
  d=$(find "$work" -maxdepth 1 -type d -name 'lua5.1-*' | head -n 1)
  if [ -z "$d" ] || [ ! -f "$d/src/lapi.c" ]; then
    echo "setup: could not fetch the lua5.1 source package" >&2; exit 1
  fi
  mkdir -p "$here/.deps"
  rm -rf "$luadir"
  cp -r "$d" "$luadir"
  rm -rf "$work"
fi
