#!/usr/bin/env bash
# MERIVOX, on one thread and on every core, against what it cannot beat and
# what it competes with, on the same RAW mesh, as ratios in one run. Each
# figure is the median wall time of RUNS runs (default 5), the commands run
# in turn (A B C ... A B C ...) so that a drift of the machine's speed hits
# them all alike:
#   cat       the file read and thrown away
#   parse     bench/parse_only: the file read and parsed by MERIVOX's reader
#   minimal   bench/minimal_pass: read, parse (std::from_chars), weld with a
#             hash map, one line per triangle (std::to_chars)
#   assimp    assimp export of the same RAW file to OBJ, joining identical
#             vertices and generating smooth normals (-jiv -gsn)
# and, for the OBJ form of the sphere ($BENCH_DATA_DIR/sphere_1m.obj, or
# OBJ_FILE), MERIVOX reading it through assimp against assimp's own import
# alone (assimp info).
#   bench/compare.sh [BUILD_DIR] [RAW_FILE ...]
# BUILD_DIR defaults to build-bench (configured with -DBUILD_BENCHMARKS=ON);
# the files default to sphere_1m.raw and descending_1m.raw in
# $BENCH_DATA_DIR, written by bench/make_inputs.py when they are missing.
# The load average is printed with the figures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
shift || true
data=${BENCH_DATA_DIR:-/tmp/merivox_bench_data}
runs=${RUNS:-5}
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
    files=("$data/sphere_1m.raw" "$data/descending_1m.raw")
fi
for f in "${files[@]}"; do
    if [ ! -f "$f" ]; then
        mkdir -p "$(dirname "$f")"
        python3 "$root/bench/make_inputs.py" "$(dirname "$f")" "$(basename "$f" .raw)" >/dev/null
    fi
done
for p in merivox parse_only minimal_pass; do
    [ -x "$build/bin/$p" ] || { echo "no $build/bin/$p; build with -DBUILD_BENCHMARKS=ON" >&2; exit 1; }
done
have_assimp=0
command -v assimp >/dev/null 2>&1 && have_assimp=1
cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Runs every command of the table once per round; t_<label> collects the
# wall seconds, m_<label> the peak resident kilobytes.
labels=(j1 all parse cat minimal)
command_of() {
    case $1 in
    j1) echo "$build/bin/merivox in.raw out.pov -j1" ;;
    all) echo "$build/bin/merivox in.raw out.pov" ;;
    parse) echo "$build/bin/parse_only in.raw" ;;
    cat) echo "cat in.raw" ;;
    minimal) echo "$build/bin/minimal_pass in.raw minimal.txt" ;;
    assimp) echo "assimp export in.raw out.obj -jiv -gsn" ;;
    esac
}
[ $have_assimp -eq 1 ] && labels+=(assimp)

median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf (b > 0 ? "%6.2f" : "   inf"), a / b}'; }

for f in "${files[@]}"; do
    cp "$f" in.raw
    declare -A times=() peaks=()
    for _ in $(seq "$runs"); do
        for l in "${labels[@]}"; do
            start=$(date +%s%N)
            # shellcheck disable=SC2046
            /usr/bin/time -f '%M' -o t.txt $(command_of "$l") >/dev/null 2>&1 ||
                { echo "failed: $(command_of "$l")" >&2; exit 1; }
            t=$(awk -v a="$start" -v b="$(date +%s%N)" 'BEGIN {printf "%.3f", (b - a) / 1e9}')
            read -r m <t.txt
            times[$l]+="$t "
            peaks[$l]+="$m "
        done
    done
    declare -A med=()
    for l in "${labels[@]}"; do med[$l]=$(echo "${times[$l]}" | median); done
    printf 'mesh %s (%d runs each, medians; %d cores; load %s)\n' "$(basename "$f")" "$runs" "$cores" \
        "$(cut -d' ' -f1-3 /proc/loadavg)"
    printf '  %-24s %7s %7s   %s\n' "" "wall s" "peak MB" "ratios"
    for l in "${labels[@]}"; do
        peak=$(echo "${peaks[$l]}" | median)
        case $l in
        j1) name="merivox -j1"; note="" ;;
        all) name="merivox, $cores cores"; note="-j1 / all cores $(ratio "${med[j1]}" "${med[all]}")" ;;
        parse) name="parse only"; note="merivox -j1 / parse $(ratio "${med[j1]}" "${med[$l]}"), all cores / parse $(ratio "${med[all]}" "${med[$l]}")" ;;
        cat) name="cat"; note="merivox -j1 / cat $(ratio "${med[j1]}" "${med[$l]}"), all cores / cat $(ratio "${med[all]}" "${med[$l]}")" ;;
        minimal) name="minimal pass"; note="merivox -j1 / minimal $(ratio "${med[j1]}" "${med[$l]}"), all cores / minimal $(ratio "${med[all]}" "${med[$l]}")" ;;
        assimp) name="assimp export -jiv -gsn"; note="assimp / merivox -j1 $(ratio "${med[$l]}" "${med[j1]}"), assimp / all cores $(ratio "${med[$l]}" "${med[all]}")" ;;
        esac
        printf '  %-24s %7.3f %7.0f   %s\n' "$name" "${med[$l]}" "$(awk -v k="$peak" 'BEGIN {print k / 1024}')" "$note"
    done
    [ $have_assimp -eq 1 ] || echo "  assimp not installed (Debian package assimp-utils): no comparison"
    unset times peaks med
done

[ $have_assimp -eq 1 ] || exit 0
obj=${OBJ_FILE:-$data/sphere_1m.obj}
if [ ! -f "$obj" ]; then
    mkdir -p "$(dirname "$obj")"
    python3 "$root/bench/make_inputs.py" "$(dirname "$obj")" "$(basename "$obj")" >/dev/null
fi
cp "$obj" in.obj
via=""
alone=""
for _ in $(seq "$runs"); do
    for l in via alone; do
        start=$(date +%s%N)
        if [ $l = via ]; then
            "$build/bin/merivox" in.obj out_obj.pov >/dev/null 2>&1 || { echo "failed: merivox in.obj" >&2; exit 1; }
        else
            assimp info in.obj >/dev/null 2>&1 || { echo "failed: assimp info in.obj" >&2; exit 1; }
        fi
        t=$(awk -v a="$start" -v b="$(date +%s%N)" 'BEGIN {printf "%.3f", (b - a) / 1e9}')
        if [ $l = via ]; then via+="$t "; else alone+="$t "; fi
    done
done
via=$(echo "$via" | median)
alone=$(echo "$alone" | median)
printf 'mesh %s
' "$(basename "$obj")"
printf '  %-24s %7.3f
' "merivox (via assimp)" "$via"
printf '  %-24s %7.3f           merivox / import %s\n' "assimp import alone" "$alone" "$(ratio "$via" "$alone")"
