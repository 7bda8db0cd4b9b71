#!/usr/bin/env bash
# with-xvfb.sh PROGRAM ARGS...: runs PROGRAM on a private Xvfb (1920 x 1080, 24 bits, GLX).
# Parallel runs each get their own display number.
set -u
size=${WOB_XVFB_SCREEN:-1920x1080x24}
fifo=$(mktemp -u "${TMPDIR:-/tmp}/xvfbfd.XXXXXX")
mkfifo "$fifo"
# -noreset: a client that connects just as the previous one leaves would find the server resetting.
Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset +extension GLX 3>"$fifo" >/dev/null 2>&1 &
xpid=$!
read -r -t 30 num <"$fifo" || num=
rm -f "$fifo"
if [ -z "$num" ]; then
  echo "with-xvfb: Xvfb did not start" >&2; kill $xpid 2>/dev/null; exit 1
fi
export DISPLAY=":$num"
"$@"
rc=$?
kill $xpid 2>/dev/null; wait $xpid 2>/dev/null
exit $rc
