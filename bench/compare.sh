#!/usr/bin/env bash
# MERIVOX against what it cannot beat and what it competes with, on the same
# mesh, as ratios in one run (median of RUNS runs each, default 3):
#   cat      the file read and thrown away
#   parse    bench/parse_only: the file read and parsed by MERIVOX's reader
#   assimp   assimp export of the same mesh as OBJ to OBJ, joining identical
#            vertices and generating smooth normals (-jiv -gsn)
# and, for the OBJ form of the mesh, MERIVOX reading it through assimp
# against assimp's own import alone (assimp info).
#   bench/compare.sh [BUILD_DIR] [RAW_FILE OBJ_FILE]
# BUILD_DIR defaults to build-bench (configured with -DBUILD_BENCHMARKS=ON);
# the files default to sphere_1m of bench/make_inputs.py in $BENCH_DATA_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
data=${BENCH_DATA_DIR:-/tmp/merivox_bench_data}
raw=${2:-$data/sphere_1m.raw}
obj=${3:-$data/sphere_1m.obj}
runs=${RUNS:-3}
for f in "$raw" "$obj"; do
    [ -f "$f" ] || python3 "$root/bench/make_inputs.py" "$(dirname "$f")" "$(basename "$f" .raw)" >/dev/null
done
for p in merivox parse_only; do
    [ -x "$build/bin/$p" ] || { echo "no $build/bin/$p; build with -DBUILD_BENCHMARKS=ON" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$raw" "$work/in.raw"
cp "$obj" "$work/in.obj"
cd "$work"

# Median wall time in seconds of a command, run $runs times.
median() {
    for _ in $(seq "$runs"); do
        /usr/bin/time -f %e -o t.txt "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
        cat t.txt
    done | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'
}

merivox=$(median "$build/bin/merivox" in.raw out.pov)
cat_time=$(median sh -c 'cat in.raw > /dev/null')
parse=$(median "$build/bin/parse_only" in.raw)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf (b > 0 ? "%.2f" : "inf"), a / b}'; }
printf 'mesh %s\n' "$(basename "$raw")"
printf '  merivox              %6.2f s\n' "$merivox"
printf '  cat > /dev/null      %6.2f s   merivox / cat    %s\n' "$cat_time" "$(ratio "$merivox" "$cat_time")"
printf '  parse only           %6.2f s   merivox / parse  %s\n' "$parse" "$(ratio "$merivox" "$parse")"
if command -v assimp >/dev/null 2>&1; then
    export_time=$(median assimp export in.obj out.obj -jiv -gsn)
    import_time=$(median assimp info in.obj)
    obj_time=$(median "$build/bin/merivox" in.obj out_obj.pov)
    printf '  assimp export        %6.2f s   assimp / merivox %s\n' "$export_time" "$(ratio "$export_time" "$merivox")"
    printf 'mesh %s\n' "$(basename "$obj")"
    printf '  merivox (via assimp) %6.2f s\n' "$obj_time"
    printf '  assimp import alone  %6.2f s   merivox / import %s\n' "$import_time" "$(ratio "$obj_time" "$import_time")"
else
    echo "  assimp not installed (Debian package assimp-utils): no comparison"
fi
