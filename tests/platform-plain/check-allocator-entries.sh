#!/bin/sh
# Fails, naming each, when an archive or program given defines an entry of
# the process's allocator (malloc and the rest, operator new or delete; the
# placement forms, which replace nothing, are inline in every caller):
# the engine leaves the allocator to the game, which links or preloads the
# one it chooses. A file it cannot read fails it too: what it cannot read
# it cannot clear.
set -u
if [ "$#" -eq 0 ]; then
  echo "usage: check-allocator-entries.sh ARCHIVE_OR_PROGRAM..."
  exit 2
fi
status=0
symbols=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$symbols" "$errors"' EXIT
for file in "$@"; do
  if ! nm -A -P --defined-only "$file" >"$symbols" 2>"$errors"; then
    echo "allocator-entries: cannot read $file: $(cat "$errors")"
    status=1
    continue
  fi
  found=$(awk '
    $2 ~ /^(malloc|free|calloc|realloc|reallocarray|memalign|aligned_alloc|posix_memalign|valloc|pvalloc|malloc_usable_size)$/ ||
    ($2 ~ /^_Z(nw|na|dl|da)[A-Za-z]/ && $2 !~ /^_Z(nwmPv|namPv|dlPvS_|daPvS_)$/) { print "  " $1 " " $2 " (" $3 ")" }' "$symbols")
  if [ -n "$found" ]; then
    echo "allocator-entries: $file defines entries of the process's allocator:"
    echo "$found"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "allocator-entries: none defined in $*"
exit "$status"
