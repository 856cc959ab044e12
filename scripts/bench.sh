#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them on a virtual display, pinned to one core, five
# repetitions each; prints the median of each benchmark as a table. Installs what is missing.
# Usage: scripts/bench.sh [Google Benchmark options...], e.g. --benchmark_filter=DemoFrame
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${DEMO_PACKAGES[@]}" libbenchmark-dev libgtest-dev util-linux

build=build/bench-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVIK_BUILD_TESTS=OFF \
    -DTARVIK_BUILD_BENCH=ON > "$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; exit 1; }
echo "Building the benchmarks in $build (Release)..."
cmake --build "$build" -j "$(nproc)" --target tarvik_bench > "$build.build.log" 2>&1 ||
    { tail -n 50 "$build.build.log"; exit 1; }

# The last core: on a shared machine the others are more often busy.
core=$(( $(nproc) - 1 ))
echo "Running on core $core; medians of 5 repetitions."
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" taskset -c "$core" \
    "$build/bench/tarvik_bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_display_aggregates_only=true \
    "$@" 2>&1 | grep -E '^(Run on|CPU|  L|Load|-+$|Benchmark|.*_median)' | sed 's/_median / /'
