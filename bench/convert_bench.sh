#!/usr/bin/env bash
# Times MERIVOX end to end on generated RAW files of 1,000,000 triangles and
# prints wall time and peak memory per file.
#   bench/convert_bench.sh [BUILD_DIR] [NAME ...]
# BUILD_DIR defaults to build (the program at BUILD_DIR/bin/merivox); the
# names default to terrain_1m, terrain_1m_tiles and sphere_1m (see
# make_big.py --list). Extra MERIVOX options come from MERIVOX_OPTIONS
# (default: none, so the default smoothing angle 60 and nested bounds).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shift || true
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(terrain_1m terrain_1m_tiles sphere_1m)
merivox=$build/bin/merivox
[ -x "$merivox" ] || { echo "no program at $merivox; build it first" >&2; exit 1; }
data=${BENCH_DATA_DIR:-/tmp/merivox_bench_data}
mkdir -p "$data"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for name in "${names[@]}"; do
    if [ ! -f "$data/$name.raw" ]; then
        python3 /work/shared/corpus/make_big.py "$data" --only "$name" >/dev/null
    fi
    cp "$data/$name.raw" "$work/in.raw"
    # shellcheck disable=SC2086
    (cd "$work" && /usr/bin/time -v "$merivox" in.raw out.pov ${MERIVOX_OPTIONS:-} \
        >console.txt 2>time.txt) || { echo "$name: merivox failed"; cat "$work/console.txt"; exit 1; }
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
    rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
    size=$(du -m "$work/out.inc" | cut -f1)
    printf '%-18s wall %s  peak %d MB  include %d MB\n' "$name" "$wall" $((rss / 1024)) "$size"
    rm -f "$work"/out.pov "$work"/out.inc
done
