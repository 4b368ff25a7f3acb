#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one command against a private Wayland compositor: weston with its X11
# backend, nested in a private Xvfb (tests/with-xvfb.sh), so that xdotool can
# drive weston's input through its X window and wl-copy / wl-paste have a
# seat. Exports WAYLAND_DISPLAY, and WESTON_WINDOW with the id of weston's
# X window; DISPLAY stays set for xdotool only. Stops weston afterwards.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${OSTAVEL_IN_XVFB:-}" ]; then
  OSTAVEL_IN_XVFB=1 exec "$here/with-xvfb.sh" "$0" "$@"
fi
unset OSTAVEL_IN_XVFB

runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime
socket=ostavel-$$
log=$runtime/weston.log
weston --backend=x11-backend.so --socket="$socket" --width=1024 --height=768 \
  --idle-time=0 --no-config >"$log" 2>&1 &
compositor=$!
trap 'kill "$compositor" 2>/dev/null || true; wait "$compositor" 2>/dev/null || true; rm -rf "$runtime"' EXIT

for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$compositor" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
[ -S "$runtime/$socket" ] || { echo "weston did not start" >&2; cat "$log" >&2; exit 1; }
export WAYLAND_DISPLAY=$socket
WESTON_WINDOW=
for _ in $(seq 100); do
  WESTON_WINDOW=$(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "Weston Compositor.*/\1/p' | head -n1)
  [ -n "$WESTON_WINDOW" ] && break
  sleep 0.1
done
[ -n "$WESTON_WINDOW" ] || { echo "weston has no X window" >&2; exit 1; }
export WESTON_WINDOW
"$@"
