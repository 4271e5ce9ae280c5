#!/usr/bin/env bash
# Renders the frames of a KORVEN --pov37 animation as a Slurm job array: one
# array task per frame, each running
#   sh render.sh $SLURM_ARRAY_TASK_ID $SLURM_ARRAY_TASK_ID -- POVRAY-OPTIONS...
# in the animation's folder.
#   render_slurm.sh DIR FIRST LAST [-- POVRAY-OPTIONS...]
# submits this script with sbatch --array=FIRST-LAST --chdir=DIR. Slurm's
# own settings (partition, time limit, CPUs per task) come from the SBATCH_*
# environment variables that sbatch reads, e.g. SBATCH_PARTITION=render.
# Every compute node needs povray (povray, povray-includes) and DIR at the
# same path (a shared folder with render.sh, the frame scenes and all they
# include); each task writes its log there as slurm-JOB_TASK.out. Array
# indices cannot be negative, so neither can FIRST; the cluster's
# MaxArraySize bounds LAST.
set -euo pipefail
# An array task: the folder is the task's working directory.
if [ "${1-}" = --task ]; then
  shift
  [ "${1-}" = -- ] && shift
  exec sh render.sh "$SLURM_ARRAY_TASK_ID" "$SLURM_ARRAY_TASK_ID" -- "$@"
fi

usage() {
  echo "usage: render_slurm.sh DIR FIRST LAST [-- POVRAY-OPTIONS...]" >&2
  exit 2
}
[ $# -ge 3 ] || usage
dir=$1 first=$2 last=$3
shift 3
if [ $# -gt 0 ]; then
  [ "$1" = -- ] || usage
  shift
fi
for n in "$first" "$last"; do
  [[ $n =~ ^[0-9]{1,9}$ ]] || usage
done
[ "$first" -le "$last" ] || usage
[ -f "$dir/render.sh" ] || { echo "render_slurm.sh: no render.sh in $dir" >&2; exit 2; }
dir=$(cd "$dir" && pwd)
command -v sbatch >/dev/null 2>&1 || { echo "render_slurm.sh: sbatch not found" >&2; exit 1; }

sbatch --array="$first-$last" --chdir="$dir" --job-name=render.sh "$0" --task -- "$@"
