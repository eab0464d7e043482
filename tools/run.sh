#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the collection and starts a program (bricks by
# default). Without a display (none set, or one that names no running server) or, for a
# console program, without a terminal, the program runs under the headless recorder
# instead, which writes its frames to out/<program>/. The programs and their groups come
# from the build's registry (programs.txt in the build directory).
# QJ_BUILD_DIR names a tree that is built already (set-up and build are skipped);
# QJ_OUT_DIR another place for the recordings (default out).
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-bricks}
build=${QJ_BUILD_DIR:-}
if [ -z "$build" ]; then
  build=build/release
  ./tools/install-deps.sh
  cmake --preset release
  cmake --build --preset release -j "$(nproc)"
fi
out=${QJ_OUT_DIR:-out}/$program

# A name as the tools print it: as it is (between the quotes $2, if given), or in the
# shell's $'...' when it holds control characters, which would otherwise reach the terminal.
shown() { if [[ $1 == *[[:cntrl:]]* ]]; then printf '%q' "$1"; else printf '%s%s%s' "${2:-}" "$1" "${2:-}"; fi; }

group=$(awk -v p="$program" '$1 == p { print $2 }' "$build/programs.txt")
if [ -z "$group" ]; then
  echo "run.sh: unknown program $(shown "$program" '"'); the programs are:" >&2
  awk '{ print "  " $1 }' "$build/programs.txt" >&2
  exit 2
fi

# True when DISPLAY names an X server that answers (xdpyinfo, or a quick X connection).
display_answers() {
  [ -n "${DISPLAY:-}" ] || return 1
  if command -v xdpyinfo >/dev/null 2>&1; then
    timeout 5 xdpyinfo >/dev/null 2>&1
  else
    timeout 5 /usr/bin/python3 - <<'PYTHON' >/dev/null 2>&1
import ctypes, ctypes.util, sys
x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
sys.exit(0 if x11.XOpenDisplay(None) else 1)
PYTHON
  fi
}

if [ "$group" = console ]; then
  [ -t 1 ] && exec "$build/bin/$program"
  echo "No terminal: recording $program headless into $(shown "$out/")"
else
  if [ -n "${WAYLAND_DISPLAY:-}" ] || display_answers; then
    exec "$build/bin/$program"
  fi
  echo "No display: recording $program headless into $(shown "$out/")"
fi
exec "$build/bin/qjrecord" "$program" --frames 120 --every 30 --out "$out"
