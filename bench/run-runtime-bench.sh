#!/usr/bin/env bash
# Builds the runtime benchmark in Release and prints its table: each drawing operation's
# pixels per second beside SDL2's software path and a plain row loop for the same work,
# and ours against each.
# QJ_BUILD_DIR picks another build directory; extra arguments go to the benchmark
# (e.g. --benchmark_filter=FillCircle).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QJ_BUILD_DIR:-build/release}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target runtime_bench -j 4
# Nine repetitions of every row in random order, so that a busy stretch of the machine
# falls on both sides of a pair alike; each row's figure is its median.
exec "$build/bench/runtime/runtime_bench" --benchmark_repetitions=9 --benchmark_min_time=0.1 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true "$@"
