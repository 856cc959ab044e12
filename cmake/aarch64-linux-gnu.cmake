# Cross-builds for arm64 Linux on a Debian machine of another architecture, with Debian's cross
# compiler (crossbuild-essential-arm64) and the project's libraries as multiarch packages
# (libpng-dev:arm64 and the others scripts/packages.sh names). Build-time tools and the tests
# run through qemu-user:
#   cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#   cmake --build build/arm64 && xvfb-run -a ctest --test-dir build/arm64
# Tests that start programs themselves (the demo, the window recorder) need the kernel to hand
# arm64 programs to qemu as well: binfmt_misc, which binfmt-support registers for qemu-user-static.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The multiarch libraries and headers live in the host's own /usr (lib/aarch64-linux-gnu), the
# cross compiler's C library under /usr/aarch64-linux-gnu; programs (the host's tools) are never
# looked for there.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

find_program(TARVIK_QEMU_AARCH64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVIK_QEMU_AARCH64})
