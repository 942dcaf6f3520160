#!/bin/sh
# Runs a short bunnymark in every mode and fails unless each run succeeds and
# all print the same checksum.
bunnymark="$1"
first=""
for mode in plain batch raw; do
  sums=$("$bunnymark" 50 2 "$mode" 2>&1 >/dev/null) || { echo "bunnymark $mode failed:"; echo "$sums"; exit 1; }
  sum=$(echo "$sums" | sed -n 's/^checksum=//p')
  echo "$mode: checksum=$sum"
  [ -n "$sum" ] || { echo "no checksum from $mode"; exit 1; }
  [ -z "$first" ] && first="$sum"
  [ "$sum" = "$first" ] || { echo "checksums differ"; exit 1; }
done
