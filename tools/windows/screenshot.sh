#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# screenshot.sh BUILD OUTPUT: the picture of the main window under Wine that
# the README shows, with a scrambled message, taken from the program staged
# by tools/windows/package.sh. Runs it in a Wine desktop of its own (Wine
# draws the window frame the way Windows does) in a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "$1")
output=$(realpath "$2")
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The tests' prefix, with the message area's face (tests/windows/wine-prefix.sh).
source tests/windows/wine-prefix.sh
prepare_wine_prefix
program=$(winepath -w "$build/stage/Ostavel/Ostavel.exe")
# shellcheck disable=SC2016 # expanded by the inner shell
PROGRAM=$program OUTPUT=$output tests/with-xvfb.sh bash -c '
set -euo pipefail
wine explorer /desktop=Ostavel,640x560 "$PROGRAM" &
for _ in $(seq 300); do
  desktop=$(xdotool search --name "^Ostavel - Wine desktop\$" 2>/dev/null | head -n1) && [ -n "$desktop" ] && break
  sleep 0.1
done
sleep 3
# The window opens at 76, 120 on the desktop (its frame at 70, 78); a click
# in the message area gives it the keyboard, then Scramble is clicked.
xdotool mousemove --window "$desktop" 300 300 click 1
xdotool key ctrl+a type "Meet me at the old mill at noon."
xdotool mousemove --window "$desktop" 118 145 click 1
sleep 1
xdotool mousemove --window "$desktop" 620 540
import -window "$desktop" -crop 460x350+70+78 +repage "$OUTPUT"
wineserver -k
'
