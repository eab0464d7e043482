#!/usr/bin/env bash
# usage: install_and_build_example.sh BUILD_DIR EXAMPLE_DIR
set -euo pipefail
build=$1 example=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/bricks bin/qjrecord bin/vxcheck lib/libquickjolt.a include/quickjolt/quickjolt.h \
         lib/cmake/Quickjolt/QuickjoltConfig.cmake lib/pkgconfig/quickjolt.pc \
         share/applications/quickjolt-bricks.desktop share/man/man1/vxcheck.1 share/man/man1/qjrecord.1 \
         share/icons/hicolor/128x128/apps/quickjolt-bricks.png; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done

# Every installed desktop entry starts a program that is installed, with an icon beside it.
for entry in "$prefix"/share/applications/quickjolt-*.desktop; do
  program=$(sed -n 's/^Exec=//p' "$entry")
  [ -x "$prefix/bin/$program" ] || { echo "$entry starts $program, which is not installed"; exit 1; }
  [ -e "$prefix/share/icons/hicolor/128x128/apps/quickjolt-$program.png" ] ||
    { echo "$entry has no icon"; exit 1; }
done

# With the CMake package.
cmake -S "$example" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
# With pkg-config.
PKG_CONFIG_PATH=$prefix/lib/pkgconfig
export PKG_CONFIG_PATH
g++ -o "$work/hello-pc" "$example/hello.cpp" $(pkg-config --cflags --libs quickjolt)

# Without a display the program cannot open its screen and ends quietly with 0.
for binary in "$work/cmake-build/hello" "$work/hello-pc"; do
  env -u DISPLAY -u WAYLAND_DISPLAY "$binary" 2>/dev/null
done
echo "installed, built the example twice, both ran and exited 0"
