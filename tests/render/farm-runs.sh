#!/usr/bin/env bash
# A poster in tiles from the real binary, killed half way as a machine of a farm may be: the
# tiles written are whole, a run again with --skip-existing makes exactly the missing ones, and
# the stitch joins them into the picture one run makes.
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
picture=(--size 3200x2400 --aa 2)
tiles=(p-2x2-0.png p-2x2-1.png p-2x2-2.png p-2x2-3.png)

"$program" "${picture[@]}" --grid 2x2 -q -o p.png &
pid=$!
# Killed outright, with no chance to clean up, once its first tile is there.
for _ in $(seq 3000); do
  ls p-2x2-*.png >/dev/null 2>&1 || ! kill -0 "$pid" 2>/dev/null && break
  sleep 0.01
done
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=
made=() missing=()
for t in "${tiles[@]}"; do
  if [ -e "$t" ]; then made+=("$t"); else missing+=("$t"); fi
done
[ ${#made[@]} -ge 1 ] || { echo "no tile was written before the kill"; exit 1; }
[ ${#missing[@]} -ge 1 ] || { echo "the run ended before it was killed: make the picture larger"; exit 1; }
before=$(md5sum "${made[@]}")

"$program" "${picture[@]}" --grid 2x2 --skip-existing -o p.png >out.txt 2>err.txt
[ "$(cat out.txt)" = "$(printf '%s\n' "${missing[@]}")" ] || { echo "remade: $(cat out.txt), missing were: ${missing[*]}"; exit 1; }
grep -q "^quadrivia-render: ${#made[@]} files\? \(is\|are\) there already and kept" err.txt ||
  { echo "unexpected notes: $(cat err.txt)"; exit 1; }
[ "$(md5sum "${made[@]}")" = "$before" ] || { echo "a tile that was there was written again"; exit 1; }

"$program" "${picture[@]}" --grid 2x2 --stitch -q -o p.png
"$program" "${picture[@]}" -q -o whole.png
cmp -s p.png whole.png || { echo "the stitched poster differs from the picture of one run"; exit 1; }
echo "a killed run of ${#tiles[@]} tiles finished with --skip-existing: ${#missing[@]} made again"
