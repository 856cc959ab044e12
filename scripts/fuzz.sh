#!/usr/bin/env bash
# Fuzzes the TGA reader with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer for
# about a minute, starting from a few small valid images written by the project's own TGA header
# code. Any finding (crash, sanitizer report, leak, broken loader state, timeout) fails the run;
# its input is kept in build/fuzz/findings. Runs on its own as well as from scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${TEST_PACKAGES[@]}"

build=build/fuzz
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARVIK_FUZZ=ON -DTARVIK_BUILD_TESTS=ON -DTARVIK_BUILD_BENCH=OFF > "$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" --target fuzz_targa_loader make_fuzz_seeds

seeds=$build/seeds
corpus=$build/corpus
findings=$build/findings
rm -rf "$seeds" "$corpus" "$findings"
mkdir -p "$seeds" "$corpus" "$findings"

"$build/tests/image/make_fuzz_seeds" "$seeds"

export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$build/tests/image/fuzz_targa_loader" "$corpus" "$seeds" -max_total_time=60 -timeout=10 \
    -max_len=4096 -artifact_prefix="$findings/" -print_final_stats=1

if [ -n "$(ls -A "$findings")" ]; then
    echo "Fuzzing left findings in $findings:" >&2
    ls "$findings" >&2
    exit 1
fi
echo "Fuzzing found nothing."
