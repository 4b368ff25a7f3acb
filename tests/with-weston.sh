#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one command against a private Wayland compositor: weston with its X11
# backend, nested in a private Xvfb (tests/with-xvfb.sh), so that xdotool can
# drive weston's input through its X window and wl-copy / wl-paste have a
# seat. The command reaches weston through tests/slow-compositor.py, which
# holds weston's messages back 1.5 s while the file OSTAVEL_SLOW_SWITCH
# exists. Exports WAYLAND_DISPLAY (that way in), OSTAVEL_WESTON_DISPLAY
# (weston's own socket, for wl-copy and wl-paste), OSTAVEL_WESTON_PID and
# WESTON_WINDOW with the id of weston's X window; DISPLAY stays set for
# xdotool only. Stops weston afterwards.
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
proxy=
stop() {
  if [ -n "$proxy" ]; then kill "$proxy" 2>/dev/null || true; fi
  # A weston stopped by a test that failed half-way must still end.
  kill -CONT "$compositor" 2>/dev/null || true
  kill "$compositor" 2>/dev/null || true
  wait "$compositor" 2>/dev/null || true
  rm -rf "$runtime"
}
trap stop EXIT

for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$compositor" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
[ -S "$runtime/$socket" ] || { echo "weston did not start" >&2; cat "$log" >&2; exit 1; }
export OSTAVEL_WESTON_DISPLAY=$socket OSTAVEL_WESTON_PID=$compositor
# The same under the names that tests/with-compositor.sh gives every kind.
export OSTAVEL_COMPOSITOR=weston OSTAVEL_COMPOSITOR_DISPLAY=$socket OSTAVEL_COMPOSITOR_PID=$compositor
export OSTAVEL_SLOW_SWITCH=$runtime/slow
python3 "$here/slow-compositor.py" "$runtime/$socket-slow" "$runtime/$socket" \
  "$OSTAVEL_SLOW_SWITCH" 1.5 >"$runtime/proxy.out" &
proxy=$!
for _ in $(seq 100); do
  grep -q ready "$runtime/proxy.out" 2>/dev/null && break
  kill -0 "$proxy" 2>/dev/null || { echo "the compositor proxy did not start" >&2; exit 1; }
  sleep 0.1
done
grep -q ready "$runtime/proxy.out" || { echo "the compositor proxy did not start" >&2; exit 1; }
export WAYLAND_DISPLAY=$socket-slow
WESTON_WINDOW=
for _ in $(seq 100); do
  WESTON_WINDOW=$(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "Weston Compositor.*/\1/p' | head -n1)
  [ -n "$WESTON_WINDOW" ] && break
  sleep 0.1
done
[ -n "$WESTON_WINDOW" ] || { echo "weston has no X window" >&2; exit 1; }
export WESTON_WINDOW
"$@"
