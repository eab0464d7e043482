#!/usr/bin/env bash
# Builds the whole collection for the web into build/web/: index.html (a gallery linking
# every program), NAME.html, NAME.js and NAME.wasm for each program. Installs what it needs
# from Debian's packages (emscripten, Node.js) and from npm (xterm.js); --installed skips
# the packages (tools/test.sh has installed them already). With --serve it then serves the
# site on http://127.0.0.1:8000/. A compiler warning fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=0
# QJ_JOBS limits the parallel compiles (default: every core).
jobs=${QJ_JOBS:-$(nproc)}
install=1
for arg in "$@"; do
  case "$arg" in
    --serve) serve=1 ;;
    --installed) install=0 ;;
    *) echo "usage: tools/web.sh [--serve] [--installed]" >&2; exit 2 ;;
  esac
done

[ "$install" = 0 ] || ./tools/install-deps.sh --web
# Debian's emcc finds its JavaScript modules (acorn) here.
export NODE_PATH=/usr/share/nodejs

# The native build renders the faces each program loads (no FreeType in the page).
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target qjfaces qjrecord >/dev/null
faces=$PWD/build/web-faces
mkdir -p "$faces"
for program in $(build/release/bin/qjrecord --list); do
  build/release/bin/qjfaces "$program" "$faces/${program}_faces.cpp.new"
  # Unchanged faces keep their time stamp, so the web build does not relink for nothing.
  if cmp -s "$faces/${program}_faces.cpp.new" "$faces/${program}_faces.cpp"; then
    rm "$faces/${program}_faces.cpp.new"
  else
    mv "$faces/${program}_faces.cpp.new" "$faces/${program}_faces.cpp"
  fi
done

emcmake cmake -S . -B build/web-cmake -DCMAKE_BUILD_TYPE=Release -DQJ_WEB_FACES_DIR="$faces" \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_EXE_LINKER_FLAGS=-Werror >/dev/null
cmake --build build/web-cmake -j "$jobs"

# xterm.js for the console programs' terminal.
(cd tools/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

site=build/web
rm -rf "$site"
mkdir -p "$site/xterm"
cp build/web-cmake/bin/*.js build/web-cmake/bin/*.wasm "$site/"
cp tools/web/node_modules/@xterm/xterm/lib/xterm.js tools/web/node_modules/@xterm/xterm/css/xterm.css "$site/xterm/"
/usr/bin/python3 tools/web/make_site.py "$site"

if [ "$serve" = 1 ]; then
  echo "Serving $site on http://127.0.0.1:8000/ (Ctrl+C stops)"
  exec /usr/bin/python3 -m http.server 8000 --bind 127.0.0.1 --directory "$site"
fi
