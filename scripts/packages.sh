# Sourced by the set-up scripts: installs the Debian packages named as arguments that are not
# installed yet, through sudo when not run as root.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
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
# What the tests need on top of that.
TEST_PACKAGES=("${DEMO_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev libeigen3-dev
               xdotool clang libclang-rt-14-dev)
# The end-to-end tests' window recorder is an X client of its own (Xlib and Composite).
TEST_PACKAGES+=(libx11-dev libxcomposite-dev)
# The fuzzing build compiles the bone library with clang, whose OpenMP runtime is LLVM's.
TEST_PACKAGES+=(libomp-dev)
# The installation test validates the desktop entry; the manual page's test renders it with groff.
TEST_PACKAGES+=(desktop-file-utils groff-base)
# Building the Debian package: CPack finds the program's libraries' packages with dpkg-shlibdeps
# and tells programs from other files with file.
PACKAGE_PACKAGES=("${DEMO_PACKAGES[@]}" dpkg-dev file)
