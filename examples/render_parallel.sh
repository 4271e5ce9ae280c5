#!/usr/bin/env bash
# Renders the frames of a KORVEN --pov37 animation on several machines at once
# with GNU parallel over ssh: one job per frame, "sh render.sh N N" in the
# animation's folder, each on whichever host is free.
#   render_parallel.sh HOSTS DIR FIRST LAST [-- POVRAY-OPTIONS...]
# HOSTS is GNU parallel's --sshlogin list: "node1,node2", "user@node1",
# "2/node1" (two frames at once there; one by default, as POV-Ray uses every
# core of a host for one frame) and ":" for this machine without ssh.
# Each host needs povray (povray, povray-includes), perl (every Debian system
# has it), a password-less ssh login from here, and DIR at the same path (a
# shared folder with render.sh, the frame scenes and all they include).
# GNU parallel is needed on this machine only. Exit status: 0 when every
# frame rendered, 1 when any failed, 2 for wrong arguments.
set -euo pipefail
usage() {
  echo "usage: render_parallel.sh HOSTS DIR FIRST LAST [-- POVRAY-OPTIONS...]" >&2
  exit 2
}
[ $# -ge 4 ] || usage
hosts=$1 dir=$2 first=$3 last=$4
shift 4
if [ $# -gt 0 ]; then
  [ "$1" = -- ] || usage
  shift
fi
for n in "$first" "$last"; do
  [[ $n =~ ^-?[0-9]{1,9}$ ]] || usage
done
[ "$first" -le "$last" ] || usage
[ -f "$dir/render.sh" ] || { echo "render_parallel.sh: no render.sh in $dir" >&2; exit 2; }
dir=$(cd "$dir" && pwd) # the same absolute path on every host
command -v parallel >/dev/null 2>&1 ||
  { echo "render_parallel.sh: GNU parallel not found (Debian: apt-get install parallel)" >&2; exit 1; }

# -q keeps each POV-Ray option one argument on the remote side as well.
seq "$first" "$last" |
  parallel -q --jobs 1 --sshlogin "$hosts" --workdir "$dir" sh render.sh {} {} -- "$@" ||
  exit 1
