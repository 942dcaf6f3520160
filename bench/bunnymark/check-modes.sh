#!/bin/sh
# Runs a short bunnymark in every mode on a small window and fails unless
# each run succeeds, all print the same checksum of the simulation, and all
# draw the same last frame: plain and batch pixel for pixel, raw up to a
# one-pixel shift where a texel edge falls on a pixel centre.
here=$(cd "$(dirname "$0")" && pwd)
bunnymark="$1"
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
first=""
for mode in plain batch raw; do
  sums=$("$bunnymark" 50 2 "$mode" 320 240 "$frames/$mode.ppm" 2>&1 >/dev/null) ||
    { echo "bunnymark $mode failed:"; echo "$sums"; exit 1; }
  sum=$(echo "$sums" | sed -n 's/^checksum=//p')
  echo "$mode: checksum=$sum"
  [ -n "$sum" ] || { echo "no checksum from $mode"; exit 1; }
  [ -z "$first" ] && first="$sum"
  [ "$sum" = "$first" ] || { echo "checksums differ"; exit 1; }
done
echo "batch against plain:"
python3 "$here/compare-frames.py" "$frames/plain.ppm" "$frames/batch.ppm" || exit 1
echo "raw against plain:"
python3 "$here/compare-frames.py" "$frames/plain.ppm" "$frames/raw.ppm" --shift || exit 1
