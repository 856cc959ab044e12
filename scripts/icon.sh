#!/usr/bin/env bash
# Draws the desktop icon, app/tarvik.png (256 by 256 pixels), from the demo's own picture: a frame
# of the first preset saved with --screenshot on a virtual display, the bars painted over, the
# grey background made transparent, the tentacle cut out and centred. The icon is checked in, so
# that a build needs no display; run this again when the picture changes.
# Usage: scripts/icon.sh [executable] [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
demo=${1:-build/release/app/tarvik}
output=${2:-app/tarvik.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A square window: 512 pixels, so the downscaling smooths the edges. Frame 30 shows the tip curled.
bash scripts/screenshot.sh "$demo" "$work/frame.png" 30 -geometry 512x512 > /dev/null
# The bars span x 1.0 to 1.7 and y 1 to 2 of an overlay ten units wide and high, from the bottom
# left: pixels 51 to 87 across and 410 to 461 down at 512. The background is glClearColor 0.3.
convert "$work/frame.png" -fill 'rgb(77,77,77)' -draw 'rectangle 46,404 92,466' \
    -fuzz 2% -transparent 'rgb(77,77,77)' -trim +repage \
    -resize 240x240 -background none -gravity center -extent 256x256 \
    -strip "$output"
echo "$output"
