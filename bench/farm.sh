#!/usr/bin/env bash
# Figures of a render farm on this machine: a poster in 16 tiles made by one process and by a
# Slurm job array of 16 tasks with the stitch after it (on a cluster of this one machine,
# tests/support/slurm-cluster.sh), the stitch alone with its peak memory, and what a task of an
# array costs beyond its own work.
#
#   bench/farm.sh [BUILD] [SIDE] [RUNS]     (defaults: build 32768 3)
#
# SIDE is the poster's side in pixels; RUNS how many times the short measures are repeated
# (their median is printed; the poster itself is made once each way).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
side=${2:-32768}
runs=${3:-3}
program="$build/render/quadrivia-render"
farm="$top/render/slurm/quadrivia-farm"
# shellcheck source=tests/support/slurm-cluster.sh
source "$top/tests/support/slurm-cluster.sh"
slurm_cluster_tools || exit 1
work=$(mktemp -d)
chmod 755 "$work"
trap 'slurm_cluster_stop; rm -rf "$work"' EXIT
slurm_cluster_start "$work/cluster" || { slurm_cluster_logs; exit 1; }
PATH="$(dirname "$program"):$PATH"
cd "$work"

now() { date +%s.%N; }
since() { echo "$(now) - $1" | bc; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Wall seconds, CPU seconds and peak memory (MB) of a command, as /usr/bin/time -v tells them.
measure() {
  /usr/bin/time -v "$@" 2>time.txt >/dev/null
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; wall = s }
    /User time/ { cpu += $2 } /System time/ { cpu += $2 } /Maximum resident/ { mb = $2 / 1024 }
    END { printf "%.2f s wall, %.2f s CPU, %.0f MB", wall, cpu, mb }' time.txt
}
# Waits for farm's jobs ("ARRAY AFTER" on standard input) to end well: the seconds since $1.
finish() {
  local began=$1 array after states
  read -r array after
  slurm_cluster_wait "$array,$after" 86400 || exit 1
  states=$(slurm_cluster_states "$array,$after")
  [[ $states =~ ^[0-9]+\ COMPLETED$ ]] || { echo "jobs: $states" >&2; exit 1; }
  since "$began"
}

echo "machine: $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg) before"
poster=(--size "${side}x$side" --grid 4x4)

mkdir one farm
echo "one process, 16 tiles: $(measure "$program" "${poster[@]}" -q -o one/p.png)"
echo "stitch: $(measure "$program" "${poster[@]}" --stitch -q -o one/p.png)"
began=$(now)
echo "Slurm array of 16 tasks and the stitch after it: $("$farm" 16 "${poster[@]}" -q -o farm/p.png | finish "$began") s wall"
cmp -s one/p.png farm/p.png || { echo "the farm's poster differs from one process's"; exit 1; }
ls -l one/p.png | awk '{ printf "poster: %.0f MB\n", $5 / 1e6 }'
rm -rf one farm

# What a task costs beyond its work: 32 small tiles (one each) against one process making them.
small=(--size 640x480 --grid 8x4 -q)
mkdir small
for _ in $(seq "$runs"); do
  rm -f small/*
  began=$(now)
  "$program" "${small[@]}" -o small/one.png
  one=$(since "$began")
  began=$(now)
  array=$(sbatch --parsable --array=0-31 --output=/dev/null "$top/render/slurm/quadrivia-render.sbatch" \
    "${small[@]}" -o small/farm.png)
  slurm_cluster_wait "${array%%;*}" 600
  farmed=$(since "$began")
  began=$(now)
  array=$(sbatch --parsable --array=0-31 --output=/dev/null --wrap true)
  slurm_cluster_wait "${array%%;*}" 600
  bare=$(since "$began")
  echo "$one $farmed $bare" >>small.txt
done
awk '{ print $1 }' small.txt | median | xargs printf "32 small tiles, one process: %.2f s\n"
awk '{ print $2 }' small.txt | median | xargs printf "the same as an array of 32 tasks: %.2f s\n"
awk '{ print ($2 - $1) / 32 }' small.txt | median | xargs printf "overhead per task: %.3f s wall\n"
awk '{ print $3 / 32 }' small.txt | median | xargs printf "an array of 32 empty tasks: %.3f s wall a task\n"
echo "load $(cut -d' ' -f1-3 /proc/loadavg) after"
