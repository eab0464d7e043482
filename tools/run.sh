#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the collection and starts a program (bricks by
# default). Without a display (or, for a console program, a terminal) the program runs under the headless recorder instead,
# which writes its frames to out/<program>/.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-bricks}
./tools/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
case "$program" in
  consolestars|consolewave|bannercycle|bannerstatic|bannerblink|consolecircles|consolespin)
    [ -t 1 ] && exec "build/release/bin/$program" ;;
  *)
    [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && exec "build/release/bin/$program" ;;
esac
echo "No display: recording $program headless into out/$program/"
mkdir -p "out/$program"
exec build/release/bin/qjrecord "$program" --frames 120 --every 30 --out "out/$program"
