#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the pictures that the README and the AppStream metainfo show,
# under a private Xvfb with IceWM for window frames: the main window with a
# scrambled message, and the About window over it, each cropped to the
# windows' frames. Needs xdotool, x11-utils, ImageMagick and IceWM
# (tools/setup.sh installs them). Commit the PNGs after looking at them.
# Usage: tools/docs-screenshots.sh [build-dir] [output-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-docs/screenshots}
if [ ! -x "$build/app/Ostavel" ]; then
  echo "$build/app/Ostavel not found: build the program first" >&2
  exit 1
fi
mkdir -p "$out"
OSTAVEL_PROGRAM=$(realpath "$build/app/Ostavel")
OSTAVEL_SHOTS=$(realpath "$out")
export OSTAVEL_PROGRAM OSTAVEL_SHOTS

# shellcheck disable=SC2016 # the script expands its variables itself
tests/with-xvfb.sh bash -c '
set -euo pipefail
# The frame around a client window: its geometry grown by the frame
# extents that the window manager reports, as WxH+X+Y.
frame() {
  local X Y WIDTH HEIGHT SCREEN WINDOW left right top bottom
  eval "$(xdotool getwindowgeometry --shell "$1")"
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed "s/.*= //; s/,//g")
  echo "$((WIDTH + left + right))x$((HEIGHT + top + bottom))+$((X - left))+$((Y - top))"
}
shot() { # name, window whose frame bounds the picture
  sleep 1 # let the windows finish painting
  import -window root -crop "$(frame "$2")" +repage -strip "png:$OSTAVEL_SHOTS/$1.png"
  echo "$OSTAVEL_SHOTS/$1.png"
}
config=$(mktemp -d)
printf "ShowTaskBar=0\nTaskBarShowTransientWindows=0\n" >"$config/preferences"
ICEWM_PRIVCFG="$config" icewm >/dev/null 2>&1 &
wm=$!
sleep 2
QT_QPA_PLATFORM=xcb "$OSTAVEL_PROGRAM" 2>/dev/null &
program=$!
trap "kill $program $wm 2>/dev/null || true" EXIT
main=$(xdotool search --sync --onlyvisible --name "^Ostavel\$" | head -n1)
xdotool windowfocus --sync "$main"
sleep 1
xdotool key ctrl+a
xdotool type --delay 20 "Meet me at the old bridge at noon."
xdotool key Tab space # Scramble, the next control after the message area
shot main-window "$main"
xdotool key alt+h a
xdotool search --sync --onlyvisible --name "^About Ostavel\$" >/dev/null
# The About window opens over the main window, inside its frame.
shot about-window "$main"
'
