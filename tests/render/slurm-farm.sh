#!/usr/bin/env bash
# quadrivia-render on a real Slurm cluster of this one machine (tests/support/slurm-cluster.sh):
# quadrivia-farm submits a 16-tile poster and a 48-frame animation, each split over 8 tasks of
# a job array with a job after it that stitches the tiles or encodes the frames; the poster and
# the frames must equal those of one process bit for bit.
# Usage: slurm-farm.sh <quadrivia-render> <quadrivia-farm>
set -euo pipefail
program=$1
farm=$2
# shellcheck source=tests/support/slurm-cluster.sh
source "$(dirname "$0")/../support/slurm-cluster.sh"
slurm_cluster_tools || exit 77
work=''
trap 'slurm_cluster_stop; [ -n "$work" ] && rm -rf "$work"' EXIT
fail() {
  echo "$1"
  slurm_cluster_logs
  exit 1
}
work=$(mktemp -d)
chmod 755 "$work"
slurm_cluster_start "$work/cluster" || fail "no cluster"

# The jobs find quadrivia-render on the path sbatch hands them.
PATH="$(dirname "$program"):$PATH"
mkdir "$work/run"
cd "$work/run"
mkdir one
read -r poster_array poster_after < <("$farm" 8 --size 300x200 --aa 2 --grid 4x4 -o poster/p.png)
read -r animation_array animation_after < <("$farm" 8 --video animation.mkv --frames 0-47 --size 64x48 -o frames/f.png)
jobs="$poster_array,$poster_after,$animation_array,$animation_after"
slurm_cluster_wait "$jobs" 240 || fail "the jobs did not end within 4 minutes"
states=$(slurm_cluster_states "$jobs")
[ "$states" = "18 COMPLETED" ] || fail "not every task and job completed: $states"

quadrivia-render --size 300x200 --aa 2 -q -o one/p.png
cmp poster/p.png one/p.png || fail "the stitched poster differs from the picture of one process"
quadrivia-render --frames 0-47 --size 64x48 -q -o one/f.png
frames=$(find frames -type f | wc -l)
[ "$frames" = 48 ] || fail "$frames frames, not 48"
for f in one/f-*.png; do
  cmp "$f" "frames/${f#one/}" || fail "frame ${f#one/} differs from the one of one process"
done
[ -s animation.mkv ] || fail "no video"
echo "a 16-tile poster and a 48-frame animation, each in 8 tasks and joined after them, equal one process's"
