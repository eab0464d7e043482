#!/usr/bin/env bash
# Builds the Debian packages quickjolt and libquickjolt-dev with Debian's own tools
# (dpkg-buildpackage and debhelper, from debian/) out of the committed tree, and checks them
# with lintian. The .deb files land in build/package/.
#   ./tools/package.sh          installs what it needs first (as root or with sudo)
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh --package

version=$(dpkg-parsechangelog -S Version)
out=$PWD/build/package
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out" && mkdir -p "$out"

# The source as committed (with what is changed but not yet committed), no build output.
src=$work/quickjolt-$version
mkdir -p "$src"
git ls-files -z --cached --others --exclude-standard |
  tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$src"

(cd "$src" && dpkg-buildpackage -us -uc -b -j"$(nproc)") >"$out/build.log" 2>&1 ||
  { tail -n 40 "$out/build.log"; echo "package.sh: the package build failed (build/package/build.log)"; exit 1; }
mv "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo "$out"/

# lintian: no errors and no warnings (--fail-on warning); what it says goes to lintian.log.
lintian --fail-on error,warning --info "$out"/*.changes | tee "$out/lintian.log"
echo "package.sh: $(cd "$out" && ls ./*.deb | tr '\n' ' ')in build/package/"
