#!/usr/bin/env bash
# Takes screenshots of the running program under a private Xvfb: the main
# window, the About window beside it, and the Main notice. With IceWM
# installed the windows get frames and a task bar; without it they are bare
# client areas. Needs xdotool and ImageMagick (tools/setup.sh installs them).
# Usage: tools/screenshot.sh [build-dir] [output-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-screenshots}
if [ ! -x "$build/app/Ostavel" ]; then
  echo "$build/app/Ostavel not found: build the program first" >&2
  exit 1
fi
mkdir -p "$out"
export OSTAVEL_PROGRAM="$(realpath "$build/app/Ostavel")"
export OSTAVEL_SHOTS="$(realpath "$out")"

tests/with-xvfb.sh bash -c '
set -euo pipefail
shot() {
  sleep 2 # let the windows finish painting
  import -window root "png:$OSTAVEL_SHOTS/$1.png"
  echo "$OSTAVEL_SHOTS/$1.png"
}
if command -v icewm >/dev/null; then
  # IceWM lists transient dialogs in its task bar unless told not to; most
  # desktops keep them out, and so does this setting.
  config=$(mktemp -d)
  echo "TaskBarShowTransientWindows=0" >"$config/preferences"
  ICEWM_PRIVCFG="$config" icewm >/dev/null 2>&1 &
  wm=$!
  sleep 2
else
  wm=
fi
QT_QPA_PLATFORM=xcb "$OSTAVEL_PROGRAM" 2>/dev/null &
program=$!
trap "kill $program $wm 2>/dev/null || true" EXIT
main=$(xdotool search --sync --onlyvisible --name "^Ostavel\$" | head -n1)
xdotool windowfocus --sync "$main"
shot main-window
xdotool key alt+h a
xdotool search --sync --onlyvisible --name "^About Ostavel\$" >/dev/null
shot about-window
xdotool windowfocus --sync "$main"
xdotool key alt+h m
xdotool search --sync --onlyvisible --name "^Net Yet\$" >/dev/null
shot main-notice
xdotool key Return
'
