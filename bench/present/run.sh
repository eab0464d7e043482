#!/usr/bin/env bash
# Builds the present benchmark and runs it on a private 1280 x 1024 Xvfb with openbox, as
# a desktop without a GPU; QJ_BENCH_DISPLAY=1 runs it on the current DISPLAY instead.
# Without Xvfb (and no display asked for) it says so and ends with 0.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${QJ_BUILD_DIR:-build/release}
cmake --build "$build" --target present_bench -j 4 >/dev/null
bench=$build/bench/present/present_bench
if [[ ${QJ_BENCH_DISPLAY:-} == 1 ]]; then exec "$bench"; fi
if ! command -v Xvfb >/dev/null; then echo "present bench: skipped: no Xvfb"; exit 0; fi
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
trap 'kill ${wm:-} $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT
for _ in $(seq 100); do [[ -s $tmp/display ]] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$tmp/display")
unset WAYLAND_DISPLAY
if command -v openbox >/dev/null; then openbox --sm-disable >/dev/null 2>&1 & wm=$!; sleep 1; fi
"$bench"
