#!/usr/bin/env bash
# Makes a new program: GROUP/NAME/ (GROUP: games, effects, windows or console) with its
# source NAME.cpp, its manifest program.json, its one-line CMakeLists.txt and, for a
# graphical program, a placeholder icon.png, all from tools/program-template/; then writes
# the README's tables again. The next build has it everywhere: qjrecord --list, the
# README, the web site, the desktop entries, the monkey sweep.
#
#     tools/new-program.sh NAME GROUP
set -euo pipefail
cd "$(dirname "$0")/.."
exec /usr/bin/python3 tools/programs/new_program.py "$@"
