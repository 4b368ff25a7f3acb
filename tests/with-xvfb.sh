#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one command against a private Xvfb, with no window manager, and stops
# the server afterwards. -displayfd lets the server pick a free display, so
# several of these can run side by side.
set -euo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r display <"$fifo"
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
"$@"
