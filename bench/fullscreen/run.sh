#!/usr/bin/env bash
# Builds the full-screen benchmark in Release and prints its table: each program's frame
# beside a memset of its own back buffer, in memsets, against the program's budget (the
# exit code is 1 when one is over). QJ_BUILD_DIR picks another build directory; extra
# arguments go to the benchmark (e.g. --benchmark_filter=plasma).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${QJ_BUILD_DIR:-build/release}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target fullscreen_bench -j "$(nproc)"
exec "$build/bench/fullscreen/fullscreen_bench" --benchmark_color=false "$@"
