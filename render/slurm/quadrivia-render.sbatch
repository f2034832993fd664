#!/bin/sh
# quadrivia-render as a Slurm batch job, with the options given after this script's name.
# In a task of a job array it renders that task's share of the files (--shard slurm); as a
# job of its own (with --stitch, after the array) it joins what the array made.
#
#   sbatch --array=0-15 quadrivia-render.sbatch --size 32768x32768 --grid 4x4 -o poster/p.png
#   sbatch --dependency=afterok:ARRAY quadrivia-render.sbatch --size 32768x32768 --grid 4x4 \
#     --stitch -o poster/p.png
#
# quadrivia-render is found on the path the job inherits from sbatch, or in $QUADRIVIA_RENDER.
#SBATCH --job-name=quadrivia-render
set -eu
render=${QUADRIVIA_RENDER:-quadrivia-render}
if [ -n "${SLURM_ARRAY_TASK_ID:-}" ]; then
  exec "$render" "$@" --shard slurm
fi
exec "$render" "$@"
