#!/usr/bin/env bash
# quadrivia-render's videos from the real binary: one made and named, and one interrupted
# while it encodes, which leaves neither the video, nor its temporary file, nor the windows'
# working folder.
set -euo pipefail
program=$1
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

"$program" --size 64x48 --frames 5 --fps 25 --video small.mp4 >out.txt 2>err.txt
[ "$(cat out.txt)" = small.mp4 ] || { echo "unexpected output: $(cat out.txt)"; exit 1; }
[ ! -s err.txt ] || { echo "unexpected errors: $(cat err.txt)"; exit 1; }
[ "$(head -c 8 small.mp4 | tail -c 4)" = ftyp ] || { echo "not an MP4"; exit 1; }

mkdir interrupted scratch
TMPDIR="$work/scratch" "$program" --size 320x240 --frames 100000 -q --video interrupted/long.mp4 &
pid=$!
# Killed once frames are being encoded into the temporary file.
for _ in $(seq 1200); do
  temporary=$(find interrupted -type f -size +1k)
  [ -n "$temporary" ] && break
  sleep 0.05
done
[ -n "$temporary" ] || { echo "no frames were written"; exit 1; }
kill -TERM "$pid"
status=0; wait "$pid" || status=$?
pid=
[ "$status" = 143 ] || { echo "interrupted run gave $status"; exit 1; }
left=$(find interrupted scratch -mindepth 1)
[ -z "$left" ] || { echo "left behind: $left"; exit 1; }
echo "quadrivia-render makes videos"
