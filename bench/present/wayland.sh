#!/usr/bin/env bash
# Builds the programs and runs wayland_bench.py: the Wayland path beside the X11 path
# through XWayland, in one private weston inside Xvfb. Without weston, XWayland or Xvfb it
# says so and ends with 0.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${QJ_BUILD_DIR:-build/release}
for tool in weston Xwayland Xvfb; do
  if ! command -v "$tool" >/dev/null; then echo "present bench, Wayland: skipped: no $tool"; exit 0; fi
done
cmake --build "$build" --target bricks starlogo butterfly plasma pulseletters present_client -j 4 >/dev/null
exec /usr/bin/python3 bench/present/wayland_bench.py "$build/bin" "$build/bench/present/present_client"
