#!/usr/bin/env bash
# Draws the README's picture of the two skinning methods, docs/tarvik-compare.png: the first
# preset in the compare view, every joint rolled by up to 170 degrees, paused where the wave
# has it at 0.75 seconds, linear blend's candy wrapper on the left and the dual quaternions'
# round tube on the right. The picture is checked in; run this again when it changes.
# Usage: scripts/compare.sh [executable] [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
demo=${1:-build/release/app/tarvik}
output=${2:-docs/tarvik-compare.png}
# Two frames: the first builds the scene, the second is drawn at the time asked for. Wide, so
# that each half is about as wide as the usual window is high.
bash scripts/screenshot.sh "$demo" "$output" 2 -geometry 1200x600 --twist 170 --compare \
    --paused --time 0.75 > /dev/null
echo "$output"
