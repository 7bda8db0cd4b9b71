#!/usr/bin/env bash
# test-launcher.sh KIND PROGRAM ARGS...
# Runs one test program with a quiet audio device and its own home folder;
# KIND gl starts a private Xvfb for it (unless only listing tests).
set -u
kind=$1; shift
export ALSOFT_DRIVERS=null
case " $* " in *" --gtest_list_tests "*) exec "$@";; esac
home=$(mktemp -d "${TMPDIR:-/tmp}/wobtest.XXXXXX")
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_RUNTIME_DIR="$home" XDG_CONFIG_HOME="$home/.config" XDG_DOCUMENTS_DIR="$home/Documents"
if [ "$kind" = gl ]; then
  exec "$(dirname "$0")/with-xvfb.sh" "$@"
fi
"$@"
