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
# Then the same chain for POV-Ray 3.7, in work/pov37/: PELVAR --pov37, MERIVOX
# -3 -n -1 (the spider as one object, declared under its name SPIDER in
# SPIDER.inc, which the frame-zero scene examples/spider37/SPIDER000.POV only
# includes), KORVEN --pov37 over that frame-zero scene, and, when POV-Ray is
# installed, its render script renders the eight frames Spidy001.png ...
# Spidy008.png.
#
# POVTOOLS_BIN=DIR runs the programs in DIR instead of building them (an
# installation: POVTOOLS_BIN=/usr/bin); DEMO_WORK=DIR works in DIR instead of
# work/. A copy without the sources beside it (share/doc/povtools/examples)
# runs the installed programs found on PATH, in ./povtools-demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${POVTOOLS_BIN:-}" ]; then
  bin=$(cd "$POVTOOLS_BIN" && pwd)
  work=${DEMO_WORK:-$root/work}
elif [ -f "$root/CMakeLists.txt" ]; then
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build" -j "$(nproc)" --target pelvar merivox korven >/dev/null
  bin="$root/build/bin"
  work=${DEMO_WORK:-$root/work}
else
  korven=$(command -v korven) || { echo "demo.sh: korven is not installed" >&2; exit 1; }
  bin=$(dirname "$korven")
  work=${DEMO_WORK:-$PWD/povtools-demo}
fi

# Only a folder an earlier demo made is replaced.
if [ -e "$work" ] && [ "$work" != "$root/work" ] && [ ! -e "$work/.povtools-demo" ]; then
  echo "demo.sh: $work exists and is not a demo folder; give DEMO_WORK a new name" >&2
  exit 1
fi
rm -rf "$work"
mkdir -p "$work"
: >"$work/.povtools-demo"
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

mkdir -p "$work/pov37"
cp "$root/examples/spider/SPIDER.3DW" "$root"/examples/spider37/* "$work/pov37/"
cd "$work/pov37"
echo
echo "== POV-Ray 3.7: pelvar --pov37, merivox -3 -n -1, korven --pov37 in $work/pov37"
"$bin/pelvar" --pov37 SPIDER.3DW >/dev/null
"$bin/merivox" SPIDER.RAW SPIDER.PV -s80 -3 -n -1 >/dev/null
"$bin/korven" --pov37 < answers.txt >/dev/null
if command -v povray >/dev/null 2>&1; then
  echo "== sh render.sh -j $(nproc) (POV-Ray $(povray --version 2>&1 | grep -o '3\.[0-9.]*' | head -n 1))"
  sh render.sh -j "$(nproc)" > render.log 2>&1 || { tail -n 20 render.log; exit 1; }
  ls -l Spidy*.png
else
  echo "POV-Ray is not installed: 'apt-get install povray povray-includes' (as root), then"
  echo "'sh render.sh' in $work/pov37 renders the frames."
fi
