#!/usr/bin/env bash
# Fuzzes the TGA reader with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer for
# about a minute, starting from a few small valid images made here. Any finding (crash, sanitizer
# report, leak, broken loader state, timeout) fails the run; its input is kept in
# build/fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARVIK_FUZZ=ON -DTARVIK_BUILD_BENCH=OFF > "$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" --target fuzz_targa_loader

seeds=$build/seeds
corpus=$build/corpus
findings=$build/findings
rm -rf "$seeds" "$corpus" "$findings"
mkdir -p "$seeds" "$corpus" "$findings"

# Uncompressed true-colour headers: ID length, colour map type 0, image type 2, nine zero bytes,
# width and height (little-endian), depth, descriptor.
# 2 by 1, 24 bits, lower-left origin.
printf '\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x01\x00\x18\x00%b' \
    '\x0a\x14\x1e\x28\x32\x3c' > "$seeds/rgb-2x1.tga"
# 1 by 2, 32 bits, upper-left origin, a two-byte image ID.
printf '\x02\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x02\x00\x20\x28%b' \
    'ID\x01\x02\x03\x04\x05\x06\x07\x08' > "$seeds/rgba-1x2-id.tga"
# 3 by 2, 24 bits, followed by a TGA 2.0 footer.
printf '\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x03\x00\x02\x00\x18\x00%b%b' \
    '\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12' \
    '\x00\x00\x00\x00\x00\x00\x00\x00TRUEVISION-XFILE.\x00' > "$seeds/rgb-3x2-footer.tga"

export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$build/tests/image/fuzz_targa_loader" "$corpus" "$seeds" -max_total_time=60 -timeout=10 \
    -max_len=4096 -artifact_prefix="$findings/" -print_final_stats=1

if [ -n "$(ls -A "$findings")" ]; then
    echo "Fuzzing left findings in $findings:" >&2
    ls "$findings" >&2
    exit 1
fi
echo "Fuzzing found nothing."
