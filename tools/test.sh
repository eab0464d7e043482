#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the whole collection in Release and for the web,
# and runs every test (unit, program, end-to-end and the pages in Chromium). Extra
# arguments go to ctest (e.g. -L unit).
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
./tools/web.sh
ctest --preset release -j "$(nproc)" --timeout 600 "$@"
