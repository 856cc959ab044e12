#!/usr/bin/env bash
# Builds the Debian package from a Release build and checks it: tarvik_<version>_<arch>.deb in
# build/package, its fields, and the program extracted from it drawing a textured tentacle on a
# virtual display with the texture it finds under its own share/. Prints the package's path.
# Install it with: sudo apt install ./build/package/tarvik_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${PACKAGE_PACKAGES[@]}"

build=build/package
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVIK_BUILD_TESTS=OFF -DTARVIK_BUILD_BENCH=OFF \
    > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" > "$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }
rm -f "$build"/tarvik_*.deb
(cd "$build" && cpack -G DEB > cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
version=$(sed -n 's/^project(Tarvik VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=$build/tarvik_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "No $deb; CPack made: $(ls "$build"/*.deb 2>/dev/null)" >&2; exit 1; }

fail() {
    echo "package: $*" >&2
    exit 1
}

# The control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tarvik ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is wrong"
[ "$(field Section)" = graphics ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# From a string, not a pipe: under pipefail, grep -q leaving at its first match can fail the
# pipeline by SIGPIPE to the writer (it did, on a loaded machine).
grep -q 'B-spline' <<< "$(field Description)" || fail "the Description has no long text"
# dpkg-shlibdeps names the program's libraries' packages, with their versions. (GLUT's package
# is named after its library's version: libglut3.12 on Debian 12.)
depends=$(field Depends)
for library in 'libc6' 'libstdc\+\+6' 'libglut[0-9.]*' 'libpng16-16' 'libx11-6' \
        'libtinygltf2d'; do
    grep -Eq "(^|, )$library( \(|,|$)" <<< "$depends" || fail "Depends lacks $library: $depends"
done
dpkg-deb --info "$deb" > /dev/null

# The files, under /usr.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for file in bin/tarvik share/tarvik/tentacle.tga share/doc/tarvik/README.md \
    share/doc/tarvik/LICENSE share/doc/tarvik/copyright share/man/man6/tarvik.6.gz \
    share/applications/tarvik.desktop share/icons/hicolor/256x256/apps/tarvik.png; do
    [ -f "$root/usr/$file" ] || fail "no /usr/$file in the package"
done
zcat "$root/usr/share/man/man6/tarvik.6.gz" | cmp -s - app/tarvik.6 ||
    fail "the package's manual page is not app/tarvik.6 compressed"
desktop-file-validate "$root/usr/share/applications/tarvik.desktop" || fail "invalid desktop entry"

# The program as extracted, on a virtual display: without its texture it would show the alert and
# wait, so a run that ends by itself with nothing on standard error found it.
shot=$root/shot.png
xvfb-run -a -s "-screen 0 800x600x24 -noreset" \
    timeout 60 "$root/usr/bin/tarvik" --frames 30 --screenshot "$shot" 2> "$root/stderr" ||
    fail "the extracted program failed: $(cat "$root/stderr")"
[ ! -s "$root/stderr" ] || fail "the extracted program wrote: $(cat "$root/stderr")"
# A textured tentacle right of the bars: pixels whose channels differ by more than 40 of 255
# (the grey background's do not, nor would an untextured tentacle's, lit white).
coloured=$(convert "$shot" -crop +150+0 +repage \
    -fx '(max(max(r,g),b) - min(min(r,g),b)) > 40/255' -format '%[fx:round(mean*w*h)]' info:)
[ "$coloured" -gt 1000 ] || fail "the picture shows no textured tentacle ($coloured coloured pixels)"
echo "$deb"
