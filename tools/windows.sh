#!/bin/bash
# The Windows build, cross-compiled on Debian: installs the Debian packages
# that are missing (only those), fetches the source packages of GLFW 3, GLEW
# and SDL2 from the Debian archive this machine's apt already uses and builds
# them static for Windows into build-windows/deps, then builds coilrun.exe
# from the game's own sources into build-windows/ and makes its two
# downloads there:
#   coilrun-<version>-windows-x86_64.zip        unzip anywhere, double-click
#   coilrun-<version>-windows-x86_64-setup.exe  an installer (NSIS)
# Safe to rerun: a second run installs, fetches and rebuilds nothing.
# usage: windows.sh            build
#        windows.sh test       build, then play both downloads under Wine
#        windows.sh packages   only install what the test needs
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-windows"
mode="${1:-build}"
case "$mode" in build | test | packages) ;; *) echo "usage: $0 [test|packages]" >&2; exit 2 ;; esac

# dpkg-dev unpacks the source packages; icoutils makes the .ico; nsis makes
# the installer; g++ builds tools/makeicon.cpp for this machine, which draws
# the installer's pictures (zlib1g-dev: it deflates its PNGs with zlib).
packages=(cmake ninja-build dpkg-dev libstb-dev g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
          binutils-mingw-w64-x86-64 icoutils nsis g++ zlib1g-dev)
[ "$mode" != build ] && packages+=(wine64 wine xvfb xauth xdotool imagemagick unzip xz-utils)
source "$root/tools/packages.sh"
install_missing "${packages[@]}"
# Only what the test needs installed, so that nothing installs while builds run beside it.
[ "$mode" = packages ] && exit 0

# ---- GLFW, GLEW and SDL2, static, from Debian's source packages ----
deps="$build/deps"
sources="$build/sources"
# What deps holds, so that a folder built before one was added is built anew.
built="glfw3 glew libsdl2"
if [ "$(cat "$deps/.built" 2>/dev/null)" != "$built" ]; then
    rm -rf "$deps" "$sources"
    mkdir -p "$sources/apt/parts" "$sources/apt/lists/partial" "$sources/apt/cache/archives/partial"
    # A private apt state, so the system's own configuration and package lists
    # stay as they are: the source lines are the machine's own package lines
    # (same archives, suites and keys) with deb-src in place of deb.
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] || continue
        sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$sources/apt/parts/$(basename "$f")"
    done
    if [ -f /etc/apt/sources.list ]; then
        sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$sources/apt/parts/system.list"
    fi
    apt_private=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$sources/apt/parts"
                 -o "Dir::State::Lists=$sources/apt/lists" -o "Dir::Cache=$sources/apt/cache"
                 -o APT::Sandbox::User=root)
    echo "== Fetching the sources of GLFW, GLEW and SDL2"
    apt-get "${apt_private[@]}" -qq update
    (cd "$sources" && apt-get "${apt_private[@]}" -qq source --download-only glfw3 glew libsdl2 >/dev/null)
    # apt checked every file against the archive's signed lists.
    (cd "$sources" && dpkg-source --no-check -x glfw3_*.dsc glfw >/dev/null &&
        dpkg-source --no-check -x glew_*.dsc glew >/dev/null &&
        dpkg-source --no-check -x libsdl2_*.dsc sdl2 >/dev/null)

    echo "== Building GLFW, GLEW and SDL2 for Windows"
    cmake -S "$sources/glfw" -B "$sources/glfw-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MinGW.cmake" -DCMAKE_INSTALL_PREFIX="$deps" \
        -DBUILD_SHARED_LIBS=OFF -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF >/dev/null
    cmake --build "$sources/glfw-build" >/dev/null
    cmake --install "$sources/glfw-build" >/dev/null
    # GLEW's source package already holds the generated glew.c; its own build
    # is a Makefile for the build machine, so compile it here.
    mkdir -p "$deps/include" "$deps/lib" "$deps/licenses"
    x86_64-w64-mingw32-gcc-posix -O2 -DGLEW_STATIC -DGLEW_NO_GLU -I "$sources/glew/include" \
        -c "$sources/glew/src/glew.c" -o "$sources/glew.o"
    # CMake's FindGLEW looks for a static GLEW on Windows as glew32s.lib;
    # mingw-w64's linker takes an archive by any name.
    x86_64-w64-mingw32-ar rcs "$deps/lib/glew32s.lib" "$sources/glew.o"
    cp -r "$sources/glew/include/GL" "$deps/include/"
    # SDL2 for its audio alone; what its static library cannot link without
    # (video: its dynamic-API table wants it) stays on, the rest is off.
    cmake -S "$sources/sdl2" -B "$sources/sdl2-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MinGW.cmake" -DCMAKE_INSTALL_PREFIX="$deps" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_RENDER=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF \
        -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF >/dev/null
    cmake --build "$sources/sdl2-build" >/dev/null
    cmake --install "$sources/sdl2-build" >/dev/null
    cp "$sources/glfw/LICENSE.md" "$deps/licenses/glfw.txt"
    cp "$sources/glew/LICENSE.txt" "$deps/licenses/glew.txt"
    cp "$sources/sdl2/LICENSE.txt" "$deps/licenses/sdl2.txt"
    echo "$built" >"$deps/.built"
fi

# ---- The game and its downloads ----
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MinGW.cmake" -DCOILRUN_WINDOWS_DEPS="$deps" >/dev/null
fi
cmake --build "$build"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
zip="$build/coilrun-$version-windows-x86_64.zip"
setup="$build/coilrun-$version-windows-x86_64-setup.exe"
# CPack runs again only when something it packs has changed since.
if [ ! -f "$zip" ] || [ ! -f "$setup" ] ||
    [ -n "$(find "$build/coilrun.exe" "$build/CPackConfig.cmake" "$build/README.txt" "$build/licenses" "$root/data" \
        "$build"/installer-*.bmp -newer "$zip" | head -n1)" ]; then
    (cd "$build" && cpack -G "ZIP;NSIS" >/dev/null)
    # CPack names the installer without -setup: a player should see which
    # download installs.
    mv "$build/coilrun-$version-windows-x86_64.exe" "$setup"
fi
echo "Windows downloads: $zip, $setup"

if [ "$mode" = test ]; then
    # The tests are Linux programs that play the Windows game: the Linux
    # build's test programs.
    "$root/tools/setup.sh" test
    echo "== Windows build under Wine"
    # One subject at a time (they share the Wine prefix). Everything they need
    # is installed and built by now: a subject skipped here is a failure.
    log="$build/Testing/windows.log"
    mkdir -p "$build/Testing"
    (cd "$build" && ctest --output-on-failure -L windows) | tee "$log"
    if grep -q '(Skipped)$' "$log"; then
        grep -h '^skipped: ' "$build/Testing/Temporary/LastTest.log" >&2
        echo "windows.sh: a subject of the Windows test was skipped, though all it needs is set up" >&2
        exit 1
    fi
fi
