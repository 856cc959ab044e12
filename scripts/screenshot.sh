#!/usr/bin/env bash
# Runs the demo on a virtual display of its own for a number of frames and saves its last frame
# as a PNG picture (the demo's own --frames and --screenshot options).
# Usage: scripts/screenshot.sh [executable] [output.png] [frames] [demo options...]
# At the demo's default cap of 60 frames a second, 300 frames are five seconds. Prints the path
# of the saved picture.
set -euo pipefail
demo=${1:-build/release/app/tarvik}
output=${2:-build/tarvik-screenshot.png}
frames=${3:-300}
shift $(( $# < 3 ? $# : 3 ))
# The demo options come after the script's own, so a --screenshot among them is the one that
# counts, and its file is the one to name.
previous=
for option in "$@"; do
    case $previous in --screenshot) output=$option ;; esac
    case $option in --screenshot=*) output=${option#--screenshot=} ;; esac
    previous=$option
done

mkdir -p "$(dirname "$output")"
# The demo ends by itself after the frames; the time limit only guards against a hang.
xvfb-run -a -s "-screen 0 800x600x24 -noreset" \
    timeout 120 "$demo" --frames "$frames" --screenshot "$output" "$@"
echo "$output"
