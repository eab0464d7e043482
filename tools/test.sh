#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the whole collection in Release and runs every
# test (unit, program and end-to-end). Extra arguments go to ctest (e.g. -L unit).
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
ctest --preset release -j "$(nproc)" --timeout 600 "$@"
