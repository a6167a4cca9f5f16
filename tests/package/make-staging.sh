#!/usr/bin/env bash
# Installs the build tree into a fresh staging folder, as a user's `cmake --install` would.
set -euo pipefail
build=$1
staging=$2
rm -rf "$staging"
cmake --install "$build" --prefix "$staging"
