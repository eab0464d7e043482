#!/usr/bin/env bash
# Runs the console tests (ctest -L console: in-process and in a real terminal) from a clone
# of this checkout's committed tree that lies 150 characters deep, as a checkout under a
# long home folder does: no test may depend on where the tree lives. Builds only what those
# tests need, there, and removes the clone afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
deep=$scratch/home/someone/src
while [ ${#deep} -lt 130 ]; do deep+=/checkouts-of-today; done
deep+=/$(printf '%*s' $((150 - ${#deep} - 1)) '' | tr ' ' q)
echo "Console tests from $deep (${#deep} characters)"
git clone --quiet "$PWD" "$deep"
cd "$deep"
cmake --preset release >/dev/null
console_programs=$(awk '$2 == "console" { print $1 }' build/release/programs.txt)
# shellcheck disable=SC2086  # one target a word
cmake --build --preset release -j "$(nproc)" --target console_tests $console_programs >/dev/null
ctest --preset release -L console -j "$(nproc)" --timeout 600
