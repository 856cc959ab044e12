#!/usr/bin/env bash
# scripts/bench.sh's progress: every run of every benchmark of a family shows one line as it
# starts, numbered to the family's total, each benchmark once a repetition.
# Usage: checkBenchProgress.sh TARVIK_BENCH BENCH_PROGRESS_AWK
set -euo pipefail
bench=$1
progress=$2
filter='^BM_SkinReference/preset:[12]$'
repetitions=3
shown=$("$bench" --benchmark_filter="$filter" --benchmark_repetitions=$repetitions \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true --v=2 \
    --benchmark_min_time=0.01 2>&1 | awk -v total=6 -f "$progress")
fail() {
    echo "$1"
    printf '%s\n' "$shown"
    exit 1
}
[ "$(printf '%s\n' "$shown" | sed -E 's/^  ([0-9]+)\/6 .*/\1/' | tr '\n' ' ')" = "1 2 3 4 5 6 " ] ||
    fail "the runs are not numbered 1 to 6"
for preset in 1 2; do
    [ "$(grep -c "^  [0-9]/6 BM_SkinReference/preset:$preset$" <<< "$shown")" -eq $repetitions ] ||
        fail "preset $preset is not shown once a repetition"
done
