#!/usr/bin/env bash
# The web build's size and speed per program in headless Chromium, on a desktop and on a
# phone (builds the site first).
set -euo pipefail
cd "$(dirname "$0")/../.."
./tools/web.sh
exec node bench/web/measure.js "$PWD/build/web" "$PWD/build/web-faces" "$@"
