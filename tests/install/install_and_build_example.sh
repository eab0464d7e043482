#!/usr/bin/env bash
# usage: install_and_build_example.sh BUILD_DIR EXAMPLE_DIR PYTHON
# PYTHON: an interpreter with PIL, to read the recorded frames.
set -euo pipefail
build=$1 example=$2 python=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/bricks bin/qjrecord bin/vxcheck lib/libquickjolt.a include/quickjolt/quickjolt.h \
         lib/libquickjolt-recorder.a include/quickjolt/recorder.h \
         lib/cmake/Quickjolt/QuickjoltConfig.cmake lib/pkgconfig/quickjolt.pc \
         lib/pkgconfig/quickjolt-recorder.pc \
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
g++ -o "$work/hello-pc" "$example/hello.cpp" $(pkg-config --cflags --libs quickjolt-recorder)
# A program that only runs needs the runtime alone: no libpng, no libwebp.
printf '%s\n' '#include <quickjolt/program.h>' 'int justRun() { return 0; }' \
  'int main() { return qj::runProgram("plain", justRun); }' >"$work/plain.cpp"
g++ -o "$work/plain" "$work/plain.cpp" $(pkg-config --cflags --libs quickjolt)
if pkg-config --libs quickjolt | grep -Eq -- '-l(png|webp)'; then
  echo "the runtime alone asks for libpng or libwebp"; exit 1
fi
env -u DISPLAY -u WAYLAND_DISPLAY "$work/plain"

# Without a display the program cannot open its screen and ends quietly with 0.
for binary in "$work/cmake-build/hello" "$work/hello-pc"; do
  env -u DISPLAY -u WAYLAND_DISPLAY "$binary" 2>/dev/null
done

# Each records itself headless: qjrecord's frames, lines and exit codes.
for binary in "$work/cmake-build/hello" "$work/hello-pc"; do
  frames=$work/frames-$(basename "$binary")
  lines=$("$binary" --record --frames 3 --out "$frames") || { echo "$binary --record failed"; exit 1; }
  case $lines in *"frames=3 "*" exit=stopped") ;; *) echo "$binary --record said: $lines"; exit 1 ;; esac
  [ ! -e "$frames/frame-00004.png" ] || { echo "a fourth frame of three"; exit 1; }
  # Frame 3: the disc has rolled to x = 4 on row 240; the background is dark blue.
  "$python" - "$frames" <<'PY'
import sys
from PIL import Image
frames = sys.argv[1]
for number in (1, 2, 3):
    picture = Image.open(f"{frames}/frame-{number:05d}.png").convert("RGB")
    assert picture.size == (640, 480), picture.size
last = Image.open(f"{frames}/frame-00003.png").convert("RGB")
for point, colour in (((4, 240), (255, 200, 0)), ((43, 240), (255, 200, 0)),
                      ((46, 240), (0, 0, 64)), ((600, 400), (0, 0, 64))):
    assert last.getpixel(point) == colour, (point, last.getpixel(point), colour)
PY
  # A script reaches it: Escape held as frame 2 begins ends it after one frame.
  printf '2 down Escape\n' >"$work/escape.txt"
  lines=$("$binary" --record --frames 50 --input "$work/escape.txt") ||
    { echo "$binary --record --input failed"; exit 1; }
  case $lines in *"frames=1 "*" exit=0") ;; *) echo "$binary --record --input said: $lines"; exit 1 ;; esac
  [ "$("$binary" --record --list)" = hello ] || { echo "$binary --record --list is not hello"; exit 1; }
  status=0
  "$binary" --record --frames 3 --bogus >/dev/null 2>"$work/bad.txt" || status=$?
  [ "$status" = 2 ] || { echo "$binary --record with a bad option exited $status, not 2"; exit 1; }
  grep -q 'unknown option "--bogus"' "$work/bad.txt" || { echo "no reason for the bad option"; exit 1; }
done
echo "installed, built the example twice, both ran, exited 0 and recorded themselves"
