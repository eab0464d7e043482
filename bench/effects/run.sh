#!/usr/bin/env bash
# Builds the effects benchmark in Release and prints its table: for twister, welcomedots
# and scroller, the destination pixels their drawing calls touch per frame, the frame's
# nanoseconds per touched pixel, and the same calls replayed bare in the same run, against
# the goal of 1.25 (the exit code is 1 when an effect misses it). QJ_BUILD_DIR picks
# another build directory; extra arguments go to the benchmark (a program's name picks it).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${QJ_BUILD_DIR:-build/release}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target effects_bench -j 4
exec "$build/bench/effects/effects_bench" "$@"
