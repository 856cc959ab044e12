#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them on a virtual display, family by family: the
# one-thread families pinned to the last core, the thread scaling (also beside competitors that
# the benchmark starts itself) on every core; five repetitions of each benchmark in random order.
# Shows each run as it starts (scripts/benchProgress.awk) and each family as it finishes with its
# medians, and ends with the tables of the README and
# docs/performance.md (scripts/benchTables.py). Installs what is missing.
# Usage: scripts/bench.sh [Google Benchmark options...], e.g. --benchmark_min_time=0.01
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${DEMO_PACKAGES[@]}" libbenchmark-dev util-linux python3

build=build/bench-release
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVIK_BUILD_TESTS=OFF \
    -DTARVIK_BUILD_BENCH=ON > "$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; exit 1; }
echo "Building the benchmarks in $build (Release)..."
cmake --build "$build" -j "$(nproc)" --target tarvik_bench > "$build/build.log" 2>&1 ||
    { tail -n 50 "$build/build.log"; exit 1; }

results=$build/results
rm -rf "$results"
mkdir -p "$results"
# The last core: on a shared machine the others are more often busy.
core=$(( $(nproc --all) - 1 ))
echo "One-thread families pinned to core $core, thread scaling unpinned; medians of 5 repetitions."

# family <name> <pinned: yes or no> <filter> <title>
family() {
    local name=$1 pinned=$2 filter=$3 title=$4
    local start=$SECONDS
    local pin=()
    [ "$pinned" = yes ] && pin=(taskset -c "$core")
    local count
    count=$("$build/bench/tarvik_bench" --benchmark_filter="$filter" --benchmark_list_tests |
        wc -l)
    echo "$title: $count benchmarks, $repetitions runs each"
    # The library's log at level 2 names each run as it starts (between runs, not inside the
    # timed loops); the log file keeps all of it.
    local status=0
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "${pin[@]}" \
        "$build/bench/tarvik_bench" --benchmark_filter="$filter" \
        --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true --v=2 \
        --benchmark_out="$results/$name.json" --benchmark_out_format=json "${options[@]}" \
        2>&1 | tee "$results/$name.log" |
        awk -v total=$((count * repetitions)) -f scripts/benchProgress.awk || status=$?
    if [ "$status" -ne 0 ]; then
        grep -v '^-- LOG' "$results/$name.log"
        exit 1
    fi
    if grep -q "ERROR OCCURRED" "$results/$name.log"; then
        grep "ERROR OCCURRED" "$results/$name.log"
        exit 1
    fi
    echo "$title: $(( SECONDS - start )) s"
    python3 scripts/benchTables.py --medians "$results/$name.json"
}
options=("$@")
repetitions=5
family skin yes '^BM_Skin(Reference)?/preset' "Skinning per preset"
family growing yes '^BM_SkinReferenceGrowing|^BM_SkinGrowing/sides:[0-9]+/threads:1/' \
    "Growing meshes, one thread"
# Each kernel set's dual-quaternion rows beside its linear-blend ones, in one run.
family dual yes '^BM_Skin(DualQuat)?(/preset:5/|Large/)' "Dual quaternions beside linear blend"
family threads no '^BM_SkinGrowing/sides:(64|256|1024)/' "Thread scaling"
family load no '^BM_SkinLoaded/' "Threads beside spinning competitors"
family drawing yes '^BM_(Render|DemoFrame)' "Drawing and whole frames"

echo
python3 scripts/benchTables.py "$results"
