#!/usr/bin/env bash
# Runs the demo on a virtual display of its own for a few seconds and saves its window as a PNG.
# Usage: scripts/screenshot.sh [executable] [output.png] [seconds]
# Prints the path of the saved picture.
set -euo pipefail
demo=${1:-build/release/app/tarvik}
output=${2:-build/tarvik-screenshot.png}
seconds=${3:-5}
title="Tarvik - Just another bone demo..."

mkdir -p "$(dirname "$output")"
capture="$output.xwd"
# The demo never ends by itself: it is stopped once the picture is taken, also when that fails.
xvfb-run -a -s "-screen 0 800x600x24 -noreset" bash -c '
    "$1" &
    demo=$!
    sleep "$3"
    status=0
    timeout 10 xwd -silent -name "$4" > "$2" || status=1
    kill "$demo" 2>/dev/null || true
    wait "$demo" 2>/dev/null || true
    exit $status
' _ "$demo" "$capture" "$seconds" "$title"
convert "$capture" "$output"
rm -f "$capture"
echo "$output"
