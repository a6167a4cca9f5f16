#!/usr/bin/env bash
# Sets up, builds a Release build and starts ballbox from a folder holding an example Data.txt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" --target ballbox -j "$(nproc)"
mkdir -p "$root/run"
[ -e "$root/run/Data.txt" ] || cp "$root/examples/Data.txt" "$root/run/Data.txt"
cd "$root/run"
exec "$root/build/release/app/ballbox"
