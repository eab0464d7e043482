#!/usr/bin/env bash
# usage: install_and_build_example.sh BUILD_DIR EXAMPLE_DIR PYTHON
# PYTHON: an interpreter with PIL, to read the recorded frames.
set -euo pipefail
build=$1 example=$2 python=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/quickjolt lib/quickjolt/bricks bin/qjrecord bin/vxcheck lib/libquickjolt.a \
         include/quickjolt/quickjolt.h lib/libquickjolt-recorder.a include/quickjolt/recorder.h \
         lib/cmake/Quickjolt/QuickjoltConfig.cmake lib/pkgconfig/quickjolt.pc \
         lib/pkgconfig/quickjolt-recorder.pc share/doc/Quickjolt/LICENSE \
         share/applications/quickjolt-bricks.desktop share/man/man1/vxcheck.1 share/man/man1/qjrecord.1 \
         share/man/man6/quickjolt.6 share/metainfo/org.quickjolt.quickjolt.metainfo.xml \
         share/bash-completion/completions/quickjolt share/zsh/vendor-completions/_quickjolt \
         share/fish/vendor_completions.d/qjrecord.fish \
         share/icons/hicolor/128x128/apps/quickjolt-bricks.png share/icons/hicolor/16x16/apps/quickjolt-bricks.png \
         share/icons/hicolor/48x48/apps/quickjolt-validator.png share/icons/hicolor/256x256/apps/quickjolt-dotlogo.png; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
# The programs are not on the PATH: only the three commands are in bin/.
[ "$(ls "$prefix/bin" | tr '\n' ' ')" = "qjrecord quickjolt vxcheck " ] ||
  { echo "bin/ holds more than the three commands: $(ls "$prefix/bin")"; exit 1; }

# Every installed desktop entry starts an installed program through the launcher, names the
# window class its windows carry, and has an icon beside it.
for entry in "$prefix"/share/applications/quickjolt-*.desktop; do
  program=$(sed -n 's/^Exec=quickjolt //p' "$entry")
  [ -x "$prefix/lib/quickjolt/$program" ] || { echo "$entry starts '$program', which is not installed"; exit 1; }
  grep -qx "StartupWMClass=quickjolt-$program" "$entry" || { echo "$entry names no window class"; exit 1; }
  [ -e "$prefix/share/icons/hicolor/128x128/apps/quickjolt-$program.png" ] ||
    { echo "$entry has no icon"; exit 1; }
done

# What a distribution checks: the manual pages lint clean, the desktop entries and the
# AppStream data validate.
mandoc -Tlint "$prefix"/share/man/man1/*.1 "$prefix"/share/man/man6/quickjolt.6
desktop-file-validate "$prefix"/share/applications/*.desktop
appstreamcli validate --no-net --pedantic "$prefix"/share/metainfo/org.quickjolt.quickjolt.metainfo.xml >/dev/null

# The launcher lists the programs, starts one (without a display it ends quietly with 0) and
# refuses an unknown name with 2.
"$prefix/bin/quickjolt" | grep -q "^  bricks " || { echo "quickjolt does not list bricks"; exit 1; }
env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/quickjolt" plasma 2>/dev/null ||
  { echo "quickjolt plasma without a display did not end with 0"; exit 1; }
status=0
"$prefix/bin/quickjolt" nosuch 2>/dev/null || status=$?
[ "$status" = 2 ] || { echo "quickjolt nosuch exited $status, not 2"; exit 1; }
# The compile flags a user's build gets are ours alone (no ncurses -D_XOPEN_SOURCE).
cflags=$(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --cflags quickjolt)
[ "$(echo $cflags)" = "-I$prefix/lib/pkgconfig/../../include -std=c++20" ] ||
  { echo "quickjolt.pc's Cflags: $cflags"; exit 1; }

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
