#!/usr/bin/env bash
# Builds and runs every test: installs what is missing, builds with -Werror and runs the suite
# under a virtual display, runs the benchmarks once briefly, builds and checks the Debian package,
# cross-builds it for arm64 and runs it under qemu-user, builds it again with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer and runs it again, then fuzzes the TGA reader
# for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
ensure_node

jobs=$(nproc)
# -noreset: the test programs come and go in parallel, and a server that starts over each time
# its last client leaves refuses whoever connects meanwhile.
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")

# The skinning kernel sets a stage's tests skipped, as its build or this machine lacks them.
skipped_kernel_sets() {
    "${xvfb[@]}" "$1/tests/bones/test_bones" --gtest_filter='kroSkinBits.*' |
        grep '^kernel sets skipped' || echo "Every kernel set was tested."
}

echo "== Build with -Werror and test"
# ON: a library missing here fails the configure step instead of leaving its part untested.
cmake -S . -B build/werror -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIK_WERROR=ON \
    -DTARVIK_BUILD_TESTS=ON -DTARVIK_BUILD_BENCH=ON
cmake --build build/werror -j "$jobs"
"${xvfb[@]}" ctest --test-dir build/werror --output-on-failure -j "$jobs"
# The skinning tests again as on a machine of 64 cores: the thread cap then exceeds what any
# fixed test mesh gives work for.
TARVIK_THREADS=64 "${xvfb[@]}" ctest --test-dir build/werror \
    --output-on-failure -j "$jobs" -R '^kroSkin'
skipped_kernel_sets build/werror

echo "== Run the benchmarks once"
# Only that they build and run, and that none of them reports an error (a failed check skips a
# benchmark with an error but leaves the exit status 0); the times mean nothing here.
bench_log=build/werror/bench/tarvik_bench.log
"${xvfb[@]}" build/werror/bench/tarvik_bench --benchmark_min_time=0.001 2>&1 | tee "$bench_log"
if grep -q "ERROR OCCURRED" "$bench_log"; then
    echo "A benchmark reported an error." >&2
    exit 1
fi

echo "== Build the Debian package from a Release build and check it"
bash scripts/package.sh

echo "== Cross-build for arm64 and test under qemu"
ensure_arm64_architecture
ensure_packages "${ARM64_PACKAGES[@]}"
ensure_arm64_binfmt
cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
    -DCMAKE_BUILD_TYPE=Release -DTARVIK_WERROR=ON -DTARVIK_BUILD_TESTS=ON -DTARVIK_BUILD_BENCH=ON
cmake --build build/arm64 -j "$jobs"
"${xvfb[@]}" ctest --test-dir build/arm64 --output-on-failure -j "$jobs"
skipped_kernel_sets build/arm64

echo "== Build with clang, AddressSanitizer and UndefinedBehaviorSanitizer and test"
# clang's stage: every target built with the other compiler and every test passed under the
# sanitizers; one build for both, as a second clang build would cost more than the whole suite's
# run.
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DTARVIK_WERROR=ON \
    -DTARVIK_BUILD_TESTS=ON -DTARVIK_BUILD_BENCH=ON -DCMAKE_CXX_FLAGS="$sanitize" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build/sanitize -j "$jobs"
# The GL driver and X libraries keep allocations of their own until exit; only those are
# suppressed (the test programs keep the driver loaded so that they can be attributed), the
# project's own leaks still fail the run.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# LeakSanitizer's tracer stops every thread of the process at exit, and crashes now and then
# ("Tracer caught signal 11") on a thread that is exiting meanwhile. The driver starts two kinds
# of them: llvmpipe's rendering threads, and the shader disk cache's writer, which Mesa's own
# exit handler stops just before the leak check. With the driver rendering on the calling thread
# and no disk cache, a GL test has no thread besides its own, so every test gets exactly one run.
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
"${xvfb[@]}" ctest --test-dir build/sanitize --output-on-failure -j "$jobs" -E '^TarvikRun\.'
skipped_kernel_sets build/sanitize
# The end-to-end tests run the demo itself, which unloads the driver before leaks are looked
# for; they still run with every address and undefined-behaviour check.
ASAN_OPTIONS="detect_leaks=0" "${xvfb[@]}" ctest --test-dir build/sanitize --output-on-failure \
    -j "$jobs" -R '^TarvikRun\.'

if [ -f scripts/fuzz.sh ]; then
    echo "== Fuzz"
    bash scripts/fuzz.sh
fi
echo "All tests passed."
