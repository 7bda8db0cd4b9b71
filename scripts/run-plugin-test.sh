#!/usr/bin/env bash
# run-plugin-test.sh prefix PREFIX
#   Creates the template win32 Wine prefix once (safe to call from parallel tests).
# run-plugin-test.sh run BIN PREFIX WORK SCRIPT
#   Runs SCRIPT with BIN/qvhost.exe in a private copy of the template prefix under
#   WORK, with HOME, XDG_* and TZ inside WORK. A script whose first lines hold
#   "-- needs: display" runs on a private Xvfb; lines "-- env: NAME=value" there set
#   variables for it (LC_ALL=zh_CN.UTF-8, say, gives Wine the code page 936).
set -u
here=$(cd "$(dirname "$0")" && pwd)
self="$here/$(basename "$0")"

export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" TZ=UTC

make_prefix() {
  local prefix=$1
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    [ -f "$prefix/.qvhost-ready" ] && exit 0
    rm -rf "$prefix" "$prefix.home"
    mkdir -p "$prefix.home"
    export HOME="$prefix.home" XDG_CONFIG_HOME="$prefix.home/.config" XDG_DATA_HOME="$prefix.home/.local/share" \
      XDG_CACHE_HOME="$prefix.home/.cache" WINEPREFIX="$prefix"
    unset DISPLAY
    wineboot -i >"$prefix.log" 2>&1 && wineserver -w && touch "$prefix/.qvhost-ready"
  ) 9>"$prefix.lock"
  if [ ! -f "$prefix/.qvhost-ready" ]; then
    echo "run-plugin-test: could not create the Wine prefix $prefix (see $prefix.log)" >&2
    return 1
  fi
}

case "${1:-}" in
  prefix)
    make_prefix "$2"
    ;;
  run)
    bin=$(realpath "$2") template=$(realpath -m "$3") work=$(realpath -m "$4") script=$(realpath "$5")
    make_prefix "$template" || exit 1
    rm -rf "$work"
    mkdir -p "$work/home/.config" "$work/home/.local/share" "$work/home/.cache" "$work/runtime"
    chmod 700 "$work/runtime"
    # Hard links keep the copy cheap; the registry files are rewritten by Wine, so
    # they are real copies.
    cp -al "$template" "$work/prefix"
    for reg in "$template"/*.reg; do cp --remove-destination "$reg" "$work/prefix/"; done
    export WINEPREFIX="$work/prefix" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
      XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime"
    while IFS= read -r assignment; do
      export "$assignment"
    done < <(head -n 5 "$script" | sed -n 's/^-- env: \([A-Za-z_][A-Za-z0-9_]*=.*\)$/\1/p')
    cd "$work" || exit 1
    if head -n 5 "$script" | grep -q -- '-- needs: display'; then
      "$here/with-xvfb.sh" bash "$self" host "$bin" "$script"
    else
      unset DISPLAY
      bash "$self" host "$bin" "$script"
    fi
    rc=$?
    exit $rc
    ;;
  host)
    # Inside the display, if any: the host, then the end of every Wine process of the prefix.
    wine "$2/qvhost.exe" "$3"
    rc=$?
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    exit $rc
    ;;
  *)
    echo "usage: $0 prefix PREFIX | run BIN PREFIX WORK SCRIPT" >&2
    exit 2
    ;;
esac
