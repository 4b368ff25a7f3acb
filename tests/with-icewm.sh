#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one command under a real window manager, IceWM with its task bar, in
# a private Xvfb (tests/with-xvfb.sh), once IceWM manages the screen; stops
# IceWM afterwards. IceWM gets a HOME of its own, so that it reads and
# writes nothing of the user's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${OSTAVEL_IN_XVFB:-}" ]; then
  OSTAVEL_IN_XVFB=1 exec "$here/with-xvfb.sh" "$0" "$@"
fi
unset OSTAVEL_IN_XVFB

wmhome=$(mktemp -d)
HOME=$wmhome icewm >"$wmhome/icewm.log" 2>&1 &
wm=$!
stop() {
  kill "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true
  rm -rf "$wmhome"
}
trap stop EXIT
# A window manager that runs names itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  kill -0 "$wm" 2>/dev/null || { cat "$wmhome/icewm.log" >&2; exit 1; }
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || { echo "icewm did not start" >&2; exit 1; }
"$@"
