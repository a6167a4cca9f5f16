#!/usr/bin/env bash
# Builds the data file parser's fuzzer with clang in build/fuzz and runs it.
# Usage: run-fuzzer.sh [seconds, default 600] [extra libFuzzer options...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build="$root/build/fuzz"
seconds=${1:-600}
shift || true

clangxx=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$clangxx" ]; then
    echo "run-fuzzer: clang++ not found (scripts/setup.sh installs it)" >&2
    exit 1
fi
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER="$clangxx" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j 4

# The fuzzer grows a working corpus of its own; the seeds in the repo stay as they are.
mkdir -p "$build/corpus" "$build/crashes"
cd "$build"
exec ./ballfile_fuzzer -max_total_time="$seconds" -print_final_stats=1 -dict="$here/ballfile.dict" \
    -artifact_prefix="$build/crashes/" "$@" "$build/corpus" "$here/corpus"
