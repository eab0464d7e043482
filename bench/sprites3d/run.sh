#!/usr/bin/env bash
# Builds the 3D-pass benchmark in Release and prints its table: Mpix/s of quad area for
# our pass, pixman and SDL2's software renderer, and the frames of twister and glyphrain.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${QJ_BUILD_DIR:-build/release}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target sprites3d_bench -j 4
exec taskset -c 2 "$build/bench/sprites3d/sprites3d_bench" "$@"
