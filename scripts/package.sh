#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages from this working tree as Debian's tools do (dpkg-buildpackage -b)
# and checks them with lintian: any error or warning fails. The packages land in OUT_DIR.
# Usage: bash scripts/package.sh [OUT_DIR]   (default: build-package/)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$repo/build-package}")
bash "$repo/scripts/deps.sh" --package

# A clean copy of the tracked and new files, so nothing from a build tree reaches the package.
version=$(dpkg-parsechangelog -l "$repo/debian/changelog" -S Version)
source=$out/src/discfront-${version%-*}
rm -rf "$out"
mkdir -p "$source"
(cd "$repo" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf -) | tar -xf - -C "$source"

echo "Building the packages in $source"
(cd "$source" && dpkg-buildpackage -b -us -uc -j"$(nproc)") >"$out/build.log" 2>&1 ||
    { tail -n 60 "$out/build.log"; echo "FAILED: dpkg-buildpackage (whole log: $out/build.log)"; exit 1; }
changes=$(ls "$out"/src/*.changes)
mv "$out"/src/*.deb "$out"/src/*.buildinfo "$changes" "$out/"
rm -rf "$out/src"
ls -1 "$out"/*.deb

echo "lintian"
lintian --fail-on error,warning --display-level '>=warning' "$out"/*.changes ||
    { echo "FAILED: lintian"; exit 1; }
echo "The packages are in $out"
