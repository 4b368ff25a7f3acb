#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one command against a private Wayland compositor of the kind named
# first: weston (tests/with-weston.sh), kwin (kwin_wayland) or mutter, each
# nested in a private Xvfb (tests/with-xvfb.sh) so that xdotool drives its
# input through its X window and wl-copy / wl-paste have a seat. The command
# reaches the compositor through tests/slow-compositor.py, as with weston.
# Exports what tests/with-weston.sh exports for weston, under the names
# OSTAVEL_COMPOSITOR (the kind), OSTAVEL_COMPOSITOR_DISPLAY (its own
# socket), OSTAVEL_COMPOSITOR_PID and OSTAVEL_SLOW_SWITCH. A compositor that
# is not installed skips the test (exit 77). The compositor and everything
# it writes (a private HOME, its runtime folder) go afterwards.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kind=$1
shift
case "$kind" in
  weston) exec "$here/with-weston.sh" "$@" ;;
  kwin) binary=kwin_wayland ;;
  mutter) binary=mutter ;;
  *) echo "unknown compositor: $kind" >&2; exit 2 ;;
esac
command -v "$binary" >/dev/null || { echo "$binary is not installed" >&2; exit 77; }
if [ -z "${OSTAVEL_IN_XVFB:-}" ]; then
  OSTAVEL_IN_XVFB=1 exec "$here/with-xvfb.sh" "$0" "$kind" "$@"
fi
unset OSTAVEL_IN_XVFB

runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=ostavel-$$
log=$runtime/compositor.log
compositor=
bus=
proxy=
stop() {
  if [ -n "$proxy" ]; then kill "$proxy" 2>/dev/null || true; fi
  if [ -n "$compositor" ]; then
    # A compositor stopped by a test that failed half-way must still end.
    kill -CONT "$compositor" 2>/dev/null || true
    kill "$compositor" 2>/dev/null || true
    wait "$compositor" 2>/dev/null || true
  fi
  if [ -n "$bus" ]; then kill "$bus" 2>/dev/null || true; fi
  rm -rf "$runtime"
}
trap stop EXIT

# The compositor's settings, caches and session bus stay in the runtime
# folder; the command keeps its own HOME.
mkdir -p "$runtime/home"
compositor_env=(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$runtime/home"
  XDG_CONFIG_HOME="$runtime/home/.config" XDG_CACHE_HOME="$runtime/home/.cache"
  XDG_DATA_HOME="$runtime/home/.local/share" XDG_RUNTIME_DIR="$runtime")
case "$kind" in
  kwin)
    # A copy of the binary loses its file capability, which a process that
    # may not raise its own limits (a container, CI) cannot start with.
    cp "$(command -v kwin_wayland)" "$runtime/kwin_wayland"
    "${compositor_env[@]}" "$runtime/kwin_wayland" \
      --x11-display "$DISPLAY" --socket "$socket" --width 1024 --height 768 \
      --no-lockscreen --no-global-shortcuts --no-kactivities >"$log" 2>&1 &
    compositor=$!
    title="KDE Wayland Compositor"
    ;;
  mutter)
    # Mutter will not start without a session bus.
    "${compositor_env[@]}" dbus-daemon --session --nofork --print-address=1 \
      >"$runtime/bus" 2>/dev/null &
    bus=$!
    for _ in $(seq 100); do
      [ -s "$runtime/bus" ] && break
      sleep 0.1
    done
    "${compositor_env[@]}" DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$runtime/bus")" \
      MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 mutter --nested --wayland --no-x11 \
      --wayland-display="$socket" >"$log" 2>&1 &
    compositor=$!
    title="mutter"
    ;;
esac

for _ in $(seq 150); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$compositor" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
[ -S "$runtime/$socket" ] || { echo "$kind did not start" >&2; cat "$log" >&2; exit 1; }
window=
for _ in $(seq 150); do
  window=$(xwininfo -root -children | grep -F "\"$title" | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | head -n1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "$kind has no X window" >&2; cat "$log" >&2; exit 1; }

export XDG_RUNTIME_DIR=$runtime
export OSTAVEL_COMPOSITOR=$kind OSTAVEL_COMPOSITOR_DISPLAY=$socket OSTAVEL_COMPOSITOR_PID=$compositor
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
"$@"
