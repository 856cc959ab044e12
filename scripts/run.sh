#!/usr/bin/env bash
# Builds the demo (Release) and starts it. Without a usable display it runs the demo on a
# virtual one for a few seconds instead and saves a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${DEMO_PACKAGES[@]}"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTARVIK_BUILD_TESTS=OFF \
    -DTARVIK_BUILD_BENCH=OFF
cmake --build build/release -j "$(nproc)"
demo=build/release/app/tarvik

# A display is usable when a client can read its root window.
if [ -n "${DISPLAY:-}" ] && timeout 5 xwd -root -silent > /dev/null 2>&1; then
    exec "$demo"
fi
echo "No usable display (DISPLAY='${DISPLAY:-}'): running the demo on a virtual display for 5 seconds and saving a screenshot."
screenshot=$(bash scripts/screenshot.sh "$demo" build/release/tarvik-screenshot.png 5)
echo "Screenshot: $PWD/$screenshot"
