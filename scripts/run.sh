#!/usr/bin/env bash
# Builds the demo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${DEMO_PACKAGES[@]}"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTARVIK_BUILD_TESTS=OFF \
    -DTARVIK_BUILD_BENCH=OFF
cmake --build build/release -j "$(nproc)"
if [ ! -x build/release/app/tarvik ]; then
    echo "Built the libraries; the demo program itself is not part of this build yet."
    exit 0
fi
exec build/release/app/tarvik
