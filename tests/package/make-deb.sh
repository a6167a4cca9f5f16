#!/usr/bin/env bash
# Makes the Debian package of the build tree into a fresh folder, as `cpack -G DEB` in the
# build folder would.
set -euo pipefail
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out"
