#!/usr/bin/env bash
# Makes an animated GIF of the waving tentacle from screenshots of the demo (its --frames and
# --screenshot options): run k ends after k * step frames, so at the demo's cap of 60 frames a
# second its picture is about k * step / 60 seconds into the wave. The pictures are scaled down
# and joined with ImageMagick.
# Usage: scripts/animation.sh [executable] [output.gif] [pictures] [demo options...]
# Prints the path of the animation.
set -euo pipefail
demo=${1:-build/release/app/tarvik}
output=${2:-build/tarvik-animation.gif}
pictures=${3:-30}
shift $(( $# < 3 ? $# : 3 ))
# 6 frames at 60 a second: 10 pictures a second, so 30 pictures are one wave (3 seconds).
step=6
delay=10 # hundredths of a second between pictures
width=320

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One display for every run; the runs follow one another, so that each gets the machine's time
# as a user's would and its frames keep their pace.
xvfb-run -a -s "-screen 0 800x600x24 -noreset" bash -c '
    demo=$1 work=$2 pictures=$3 step=$4
    shift 4
    for k in $(seq 1 "$pictures"); do
        timeout 120 "$demo" --frames $((k * step)) --screenshot "$(printf "%s/%03d.png" "$work" "$k")" "$@"
    done
' _ "$demo" "$work" "$pictures" "$step" "$@"
mkdir -p "$(dirname "$output")"
convert -delay "$delay" -loop 0 "$work"/*.png -resize "${width}x" -layers Optimize "$output"
echo "$output"
