#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the launcher icons under app/data/icons/ from their two sources:
# the 32 x 32 picture is the program icon itself (ui/resources/ostavel.xpm),
# the larger ones are drawn from the scalable icon (app/data/icons/ostavel.svg).
# Run it after changing either source and commit the PNGs it writes. Needs
# ImageMagick and rsvg-convert (tools/setup.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
icons=app/data/icons
convert ui/resources/ostavel.xpm -strip "png32:$icons/ostavel-32.png"
for size in 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" "$icons/ostavel.svg" --output "$icons/ostavel-$size.png"
done
ls -l "$icons"/*.png
