#!/usr/bin/env bash
# Builds the runtime benchmark in Release and prints its table: each drawing operation's
# pixels per second beside SDL2's software path for the same work, and ours/SDL.
# QJ_BUILD_DIR picks another build directory; extra arguments go to the benchmark
# (e.g. --benchmark_filter=FillCircle).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QJ_BUILD_DIR:-build/release}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target runtime_bench -j "$(nproc)"
exec "$build/bench/runtime/runtime_bench" --benchmark_repetitions=5 --benchmark_min_time=0.2 \
  --benchmark_report_aggregates_only=true --benchmark_color=false "$@"
