#!/usr/bin/env bash
# Proves the Debian packages as a user gets them: builds them (tools/package.sh), installs
# both with apt, runs the commands, builds examples/hello against the installed development
# package with CMake and with pkg-config, then purges both and checks that no file of theirs
# is left. Needs root (or sudo): it installs into the system.
set -euo pipefail
cd "$(dirname "$0")/.."
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

./tools/package.sh
debs=("$PWD"/build/package/quickjolt_*.deb "$PWD"/build/package/libquickjolt-dev_*.deb)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get install -y "${debs[@]}"
files=$(mktemp)
work=$(mktemp -d)
trap 'rm -rf "$work" "$files"' EXIT
dpkg -L quickjolt libquickjolt-dev | sort -u >"$files"

echo "== quickjolt (the list)"
# Debian keeps games in /usr/games, on every user's PATH (root's PATH leaves it out).
case ":$PATH:" in *:/usr/games:*) ;; *) PATH=$PATH:/usr/games ;; esac
[ "$(command -v quickjolt)" = /usr/games/quickjolt ]
quickjolt >"$work/list.txt"
head -n 6 "$work/list.txt"
echo "== qjrecord bricks --frames 10"
(cd "$work" && qjrecord bricks --frames 10 --out frames)
[ -e "$work/frames/frame-00010.png" ]
echo "== vxcheck --version"
vxcheck --version
man -w quickjolt qjrecord vxcheck

echo "== examples/hello against the installed libquickjolt-dev"
cmake -S examples/hello -B "$work/hello-cmake" >/dev/null
cmake --build "$work/hello-cmake" >/dev/null
g++ -o "$work/hello-pc" examples/hello/hello.cpp $(pkg-config --cflags --libs quickjolt-recorder)
for hello in "$work/hello-cmake/hello" "$work/hello-pc"; do
  "$hello" --record --frames 3 --out "$work/hello-frames" | grep -q "frames=3 "
done

echo "== purge"
"${as_root[@]}" apt-get purge -y quickjolt libquickjolt-dev
left=0
while IFS= read -r path; do
  # Folders such as /usr/share/man stay when other packages use them; only our files count.
  if [ -e "$path" ] && [ ! -d "$path" ]; then echo "left after purge: $path"; left=1; fi
  case $path in */quickjolt|*/Quickjolt|*/libquickjolt-dev) [ ! -d "$path" ] || { echo "left after purge: $path/"; left=1; } ;; esac
done <"$files"
[ "$left" = 0 ]
echo "package-check: built, installed, ran, built against, purged: nothing left"
