#!/usr/bin/env bash
# Builds the surfaces benchmark in Release and prints its table: the start-up painting of
# orbitblit and tvnoise in ms, and each frame's stretch blit in memsets of the front surface
# and in plain fills (std::fill_n) of it, and against SDL_BlitScaled (the exit code is 1 when
# a budget is missed). QJ_BUILD_DIR picks another build directory; extra arguments go to
# the benchmark.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${QJ_BUILD_DIR:-build/release}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target surfaces_bench -j 4
exec "$build/bench/surfaces/surfaces_bench" --benchmark_color=false "$@"
