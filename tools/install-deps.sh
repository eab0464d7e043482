#!/usr/bin/env bash
# Installs from Debian's packages everything the collection needs to build, run and be
# tested (with --web: also to build it for the web and test it in Chromium). Idempotent;
# run as root (or with sudo available) on a fresh Debian machine.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config git
  # runtime libraries
  libsdl2-dev libpixman-1-dev libfreetype-dev libfontconfig-dev libpng-dev libx11-dev libxext-dev libgtk-3-dev
  libncurses-dev
  # the Wayland device: the client library, the protocols' descriptions, the keyboard's layouts,
  # window frames where the compositor draws none
  libwayland-dev wayland-protocols libxkbcommon-dev libdecor-0-dev libdecor-0-plugin-1-cairo
  # the recorder's animated previews
  libwebp-dev
  # fonts: a metric-compatible set for "Arial" and "Courier", and a fallback
  fonts-liberation2 fonts-dejavu-core fontconfig
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-14-dev
  # end-to-end tests: a virtual X display, a window manager, keys, screenshots, terminals
  xvfb xauth openbox wmctrl xdotool imagemagick x11-utils tmux python3 python3-pil
  # ... and a Wayland compositor inside Xvfb for the Wayland device, a private session bus
  # and a stand-in desktop portal on it
  weston dbus-daemon python3-gi gir1.2-glib-2.0
  # benchmarks: peak resident memory; the X11 path beside the Wayland one in one weston
  time xwayland
  # the checks of what a distribution takes: manual pages, AppStream data, desktop entries
  mandoc appstream desktop-file-utils
)

# --package: Debian's packaging tools as well (tools/package.sh and its checks).
if [ "${1:-}" = "--package" ]; then
  packages+=(debhelper dpkg-dev fakeroot lintian)
fi

# --web: and what the web build and its browser tests need.
if [ "${1:-}" = "--web" ]; then
  packages+=(emscripten chromium)
  # A Node.js from elsewhere (node on the PATH) does as well as Debian's.
  command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "All packages are installed."
  exit 0
fi

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
