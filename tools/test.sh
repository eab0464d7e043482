#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the whole collection in Release and for the web
# (a compiler warning fails either build: the presets and tools/web.sh make warnings errors),
# runs every test (unit, program, end-to-end and the pages in Chromium), then builds the
# recorder under the sanitizers (AddressSanitizer, UBSan, LeakSanitizer) and runs the
# monkey sweep with it. Extra arguments go to the Release ctest (e.g. -L unit) and skip
# the sweep.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh --web
cmake --preset release
cmake --build --preset release -j "$(nproc)"
./tools/web.sh --installed
ctest --preset release -j "$(nproc)" --timeout 600 "$@"
[ $# -eq 0 ] || exit 0

cmake --preset asan
cmake --build --preset asan --target qjrecord -j "$(nproc)"
ctest --preset asan -L monkey -j "$(nproc)"
