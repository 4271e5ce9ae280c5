#!/usr/bin/env bash
# Builds the three programs and runs the whole tool chain on the bundled
# examples, in the folder work/ beside this repository's files:
#   1. PELVAR strips the modeller scene SPIDER.3DW into SPIDER.raw (triangles),
#      SPIDER.pov (camera and lights) and SPIDER.tex (textures);
#   2. MERIVOX converts SPIDER.raw with -s80, as PELVAR suggests, into the
#      optimized scene SPIDER.PV and its include file SPIDER.inc;
#   3. KORVEN writes the frames 1 to 4 of the animation "Cart" from the
#      bundled cart scenes: Cart001.POV ... Cart004.POV, Anim.bat, povray.def
#      and Mesh.tex.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work="$root/work"

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target pelvar merivox korven >/dev/null
bin="$root/build/bin"

rm -rf "$work"
mkdir -p "$work"
cp "$root/examples/spider/SPIDER.3DW" "$root"/examples/korven/* "$work/"
cd "$work"

echo "== pelvar SPIDER.3DW"
"$bin/pelvar" SPIDER.3DW
echo
echo "== merivox SPIDER.RAW SPIDER.PV -s80"
"$bin/merivox" SPIDER.RAW SPIDER.PV -s80
echo "== korven (answers: $(tr '\n' ' ' < "$root/examples/korven_answers.txt"))"
"$bin/korven" < "$root/examples/korven_answers.txt"
echo
echo "== written in $work:"
ls -l
