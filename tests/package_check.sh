#!/usr/bin/env bash
# Installs a build the two ways a user gets the programs and runs what was
# installed: cmake --install into a temporary prefix, and the Debian package
# (cpack -G DEB) unpacked with dpkg-deb -x into a temporary root. In each the
# three programs, their manual pages and the documentation must be there, and
# the demo must run with the installed programs from the installed examples.
#   tests/package_check.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: tests/package_check.sh BUILD_DIR}" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
  echo "package_check: $*" >&2
  exit 1
}

# The files of an installation below PREFIX, and the demo run with them.
check_installation() {
  local prefix=$1 what=$2
  for p in korven pelvar merivox; do
    [ -x "$prefix/bin/$p" ] || fail "$what: no program bin/$p"
    grep -q '^\.TH' "$prefix/share/man/man1/$p.1" 2>/dev/null ||
      fail "$what: no manual page share/man/man1/$p.1"
  done
  for f in README.md docs/spider_frame.png bench/README.md examples/demo.sh \
    examples/render_parallel.sh examples/render_slurm.sh; do
    [ -f "$prefix/share/doc/povtools/$f" ] || fail "$what: no share/doc/povtools/$f"
  done
  "$prefix/bin/merivox" --help | grep -q 'share/man/man1/merivox.1' ||
    fail "$what: merivox --help does not say where its manual page is"
  local work=$tmp/demo-$what
  POVTOOLS_BIN=$prefix/bin DEMO_WORK=$work \
    bash "$prefix/share/doc/povtools/examples/demo.sh" >"$tmp/demo-$what.log" 2>&1 ||
    { tail -n 20 "$tmp/demo-$what.log"; fail "$what: the demo failed"; }
  for f in SPIDER.PV SPIDER.inc Cart004.POV Mesh.tex pov37/render.sh; do
    [ -s "$work/$f" ] || fail "$what: the demo wrote no $f"
  done
  if command -v povray >/dev/null 2>&1; then
    [ -s "$work/pov37/Spidy008.png" ] || fail "$what: the demo rendered no Spidy008.png"
  fi
  echo "$what: programs, manual pages, documentation and the demo: fine"
}

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log"
check_installation "$tmp/prefix" "cmake --install"

(cd "$build" && cpack -G DEB -B "$tmp/package") >"$tmp/cpack.log" 2>&1 ||
  { tail -n 20 "$tmp/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(find "$tmp/package" -maxdepth 1 -name '*.deb' | head -n 1)
[ -n "$deb" ] || fail "cpack wrote no .deb"
depends=$(dpkg-deb -f "$deb" Depends)
echo "$(basename "$deb"): Depends: $depends"
# The dependencies come from the libraries the programs link.
for lib in libc6 libstdc++6; do
  case ", $depends" in *", $lib "*) ;; *) fail "Depends lacks $lib" ;; esac
done
if ldd "$build/bin/merivox" | grep -q libassimp; then
  case ", $depends" in *", libassimp"*) ;; *) fail "merivox links assimp, Depends lacks it" ;; esac
fi
dpkg-deb -x "$deb" "$tmp/root"
check_installation "$tmp/root/usr" "dpkg-deb -x"
