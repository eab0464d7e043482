#!/usr/bin/env bash
# Peak resident memory of every program after 1 000 and after 20 000 recorded frames.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset release >/dev/null
cmake --build --preset release --target qjrecord -j 2 >/dev/null
exec /usr/bin/python3 bench/memory/rss.py build/release/bin/qjrecord
