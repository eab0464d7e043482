#!/usr/bin/env bash
# Builds the programs and the peer and runs the start-up benchmark on a private Xvfb with
# openbox (startup.py starts both). Without Xvfb it says so and ends with 0.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${QJ_BUILD_DIR:-build/release}
cmake --build "$build" -j 6 >/dev/null
if ! command -v Xvfb >/dev/null; then echo "startup bench: skipped: no Xvfb"; exit 0; fi
exec /usr/bin/python3 bench/startup/startup.py "$build/bin" "$build/bench/startup/startup_peer" "$@"
