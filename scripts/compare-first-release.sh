#!/usr/bin/env bash
# Times the frame pass of this tree's Release build and of the first release (7f1721e)
# in turn on the same saved worlds, and prints each world's time against the first
# release's, with whether both builds ended on the same bits.
#   scripts/compare-first-release.sh [ROUNDS] [WORLD...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
shift || true
worlds=("$@")
if [ ${#worlds[@]} -eq 0 ]; then
    worlds=(sparse-1000 sparse-10000 dense-300 pile-2000 pile-3000 new-pile-3000 pile-10000)
fi
work=${BALLBOX_COMPARE_DIR:-/tmp/ballbox-first-release}
first="$work/tree"

cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" -j 4 --target ballbox_side_by_side >/dev/null
now="$root/build/release/bench/engine/ballbox_side_by_side"

if [ ! -d "$first" ]; then
    mkdir -p "$first"
    git -C "$root" archive 7f1721e | tar -x -C "$first"
fi
cmake -S "$first" -B "$first/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$first/build/release" -j 4 --target ballbox_engine >/dev/null
# The driver and the worlds built against the first release's engine, with the same
# flags as a Release build; the first release has no RestoreStartState, which the worlds'
# StartWith (unused here) calls.
echo 'namespace BallEngine { void RestoreStartState(); }' >"$work/Stub.h"
echo 'namespace BallEngine { void RestoreStartState() {} }' >"$work/Stub.cpp"
g++ -std=c++20 -O3 -DNDEBUG -ffp-contract=off -fno-fast-math -include "$work/Stub.h" \
    -I"$first/engine" -I"$root/worlds" \
    "$root/bench/engine/SideBySide.cpp" "$root/worlds/Worlds.cpp" "$work/Stub.cpp" \
    "$first/build/release/engine/libballbox_engine.a" \
    "$first/build/release/visualizer/gl/libballbox_gl.a" -ldl -o "$work/first_side_by_side"
then="$work/first_side_by_side"

mkdir -p "$work/worlds"
[ -f "$work/worlds/pile-10000" ] || "$now" make "$work/worlds"

printf '%-14s %12s %12s %8s %12s %10s %s\n' world now_s first_s ratio contacts ns_contact same_bits
for world in "${worlds[@]}"; do
    now_times=()
    first_times=()
    same=yes
    # Each build times the world a few times in one process, the fastest counting, so
    # that the first frame's allocations do not; the slowest worlds once.
    case "$world" in
        pile-10000 | new-pile-*) inner=1 ;;
        *) inner=5 ;;
    esac
    for ((round = 0; round < rounds; ++round)); do
        read -r _ a contacts digest_a < <("$now" time "$work/worlds" "$world" $inner | sort -k2 -g | head -1)
        read -r _ b _ digest_b < <("$then" time "$work/worlds" "$world" $inner | sort -k2 -g | head -1)
        now_times+=("$a")
        first_times+=("$b")
        [ "$digest_a" = "$digest_b" ] || same=no
    done
    median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
    a=$(median "${now_times[@]}")
    b=$(median "${first_times[@]}")
    awk -v w="$world" -v a="$a" -v b="$b" -v c="$contacts" -v s="$same" 'BEGIN {
        printf "%-14s %12.6f %12.6f %8.3f %12.0f %10.0f %s\n", w, a, b, a / b, c,
            (c > 0 ? 1e9 * a / c : 0), s }'
done
