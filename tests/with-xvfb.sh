#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one command against a private Xvfb, with no window manager, and stops
# the server afterwards. -displayfd lets the server pick a free display, so
# several of these can run side by side; a server that loses the race for a
# display to another one starting at the same moment ends at once, and is
# started again.
set -euo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
server=
trap 'if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi; rm -f "$fifo"' EXIT
display=
for attempt in 1 2 3 4 5; do
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
  server=$!
  if read -r display <"$fifo" && [ -n "$display" ]; then
    break
  fi
  wait "$server" 2>/dev/null || true
  server=
  display=
done
if [ -z "$display" ]; then
  echo "with-xvfb.sh: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
"$@"
