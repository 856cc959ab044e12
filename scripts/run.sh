#!/usr/bin/env bash
# Builds the demo (Release) and starts it, passing on any options (see tarvik --help). Without a
# usable display it runs the demo on a virtual one for a few seconds instead and saves a
# screenshot of its last frame.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${DEMO_PACKAGES[@]}"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTARVIK_BUILD_TESTS=OFF \
    -DTARVIK_BUILD_BENCH=OFF
cmake --build build/release -j "$(nproc)"
demo=build/release/app/tarvik

# A display is usable when a client can read its root window. Help and the version need none.
for option in "$@"; do
    case $option in --help | -h | --version) exec "$demo" "$@" ;; esac
done
if [ -n "${DISPLAY:-}" ] && timeout 5 xwd -root -silent > /dev/null 2>&1; then
    exec "$demo" "$@"
fi
echo "No usable display (DISPLAY='${DISPLAY:-}'): running the demo on a virtual display for 300 frames (5 seconds) and saving its last frame."
screenshot=$(bash scripts/screenshot.sh "$demo" build/release/tarvik-screenshot.png 300 "$@")
case $screenshot in /*) ;; *) screenshot=$PWD/$screenshot ;; esac
echo "Screenshot: $screenshot"
