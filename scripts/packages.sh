# Sourced by the set-up scripts, or run for one route's packages (see the end).
# Installs the Debian packages named as arguments that are not installed yet, through sudo when
# not run as root.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        # grep from a string: under the callers' pipefail, grep -q leaving early can fail a
        # pipe with SIGPIPE to its writer.
        if ! grep -q "install ok installed" <<< "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    echo "Installing missing packages: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends \
        "${missing[@]}"
}

# What building and running the demo needs.
DEMO_PACKAGES=(g++ make cmake freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri xvfb xauth
               x11-apps imagemagick libimgui-dev pkg-config)
# Screenshots are written with libpng; the command line reads -geometry with Xlib.
DEMO_PACKAGES+=(libpng-dev libx11-dev)
# The glTF export writes through tinygltf, whose library reads and writes JSON with nlohmann's.
DEMO_PACKAGES+=(libtinygltf-dev nlohmann-json3-dev)
# What the tests need on top of that.
TEST_PACKAGES=("${DEMO_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev libeigen3-dev
               xdotool clang libclang-rt-14-dev)
# The end-to-end tests' window recorder is an X client of its own (Xlib and Composite).
TEST_PACKAGES+=(libx11-dev libxcomposite-dev)
# The installation test validates the desktop entry; the manual page's test renders it with groff.
TEST_PACKAGES+=(desktop-file-utils groff-base)
# Building the Debian package: CPack finds the program's libraries' packages with dpkg-shlibdeps
# and tells programs from other files with file; the check validates the desktop entry.
PACKAGE_PACKAGES=("${DEMO_PACKAGES[@]}" dpkg-dev file desktop-file-utils)
# The arm64 stage: Debian's cross compiler, qemu-user to run what it builds (binfmt-support
# registers it with the kernel for the tests that start programs), and the project's libraries
# for arm64 as multiarch packages.
ARM64_PACKAGES=(crossbuild-essential-arm64 qemu-user-static binfmt-support
                libpng-dev:arm64 libx11-dev:arm64 freeglut3-dev:arm64 libglu1-mesa-dev:arm64
                libgl1-mesa-dri:arm64 libimgui-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64
                libbenchmark-dev:arm64 libxcomposite-dev:arm64
                libtinygltf-dev:arm64)

# Lets apt install arm64 packages beside the machine's own; the package lists are fetched again
# once the architecture is new.
ensure_arm64_architecture() {
    if grep -qx arm64 <<< "$(dpkg --print-foreign-architectures)"; then
        return 0
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" dpkg --add-architecture arm64
    "${sudo[@]}" apt-get update -q
}

# Has the kernel hand arm64 programs to qemu: binfmt_misc mounted (a container may not have it)
# and qemu's entry enabled.
ensure_arm64_binfmt() {
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    if [ ! -e /proc/sys/fs/binfmt_misc/status ]; then
        "${sudo[@]}" mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
    fi
    if [ ! -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ]; then
        "${sudo[@]}" update-binfmts --enable qemu-aarch64
    fi
}

# The glTF tests run the Khronos validator on Node.js. A machine that ships Node with its own npm
# keeps it (Debian's npm package would conflict with it); Debian's nodejs and npm are installed
# only where there is no npm at all. The validator itself is installed by the tests (npm ci).
ensure_node() {
    if ! command -v npm > /dev/null 2>&1; then
        ensure_packages nodejs npm
    fi
}

# Run rather than sourced: installs what one route needs, or lists it one package a line.
#   bash scripts/packages.sh [--list] demo|tests|package|arm64
# arm64 is the cross-build's route: the tests' packages for this machine (the tests run under
# Xvfb here, the programs under qemu-user), the arm64 architecture for apt, the cross compiler,
# qemu-user and the project's libraries for arm64.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    list=no
    if [ "${1:-}" = --list ]; then
        list=yes
        shift
    fi
    case "${1:-}" in
    demo) packages=("${DEMO_PACKAGES[@]}") ;;
    tests) packages=("${TEST_PACKAGES[@]}") ;;
    package) packages=("${PACKAGE_PACKAGES[@]}") ;;
    arm64) packages=("${TEST_PACKAGES[@]}" "${ARM64_PACKAGES[@]}") ;;
    *)
        echo "usage: bash scripts/packages.sh [--list] demo|tests|package|arm64" >&2
        exit 2
        ;;
    esac
    if [ "$list" = yes ]; then
        printf '%s\n' "${packages[@]}" | sort -u
        exit 0
    fi
    case "$1" in
    tests) ensure_packages "${packages[@]}" && ensure_node ;;
    arm64)
        ensure_packages "${TEST_PACKAGES[@]}"
        ensure_node
        ensure_arm64_architecture
        ensure_packages "${ARM64_PACKAGES[@]}"
        ensure_arm64_binfmt
        ;;
    *) ensure_packages "${packages[@]}" ;;
    esac
fi
