#!/bin/sh
# Fails, naming each, when an archive or program given defines an entry of
# the process's allocator (malloc and the rest, operator new or delete; the
# placement forms, which replace nothing, are inline in every caller):
# the engine leaves the allocator to the game, which links or preloads the
# one it chooses.
set -u
status=0
for file in "$@"; do
  found=$(nm -A -P --defined-only "$file" 2>/dev/null | awk '
    $2 ~ /^(malloc|free|calloc|realloc|memalign|aligned_alloc|posix_memalign|valloc|pvalloc|malloc_usable_size)$/ ||
    ($2 ~ /^_Z(nw|na|dl|da)[A-Za-z]/ && $2 !~ /^_Z(nwmPv|namPv|dlPvS_|daPvS_)$/) { print "  " $1 " " $2 " (" $3 ")" }')
  if [ -n "$found" ]; then
    echo "allocator-entries: $file defines entries of the process's allocator:"
    echo "$found"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "allocator-entries: none defined in $*"
exit "$status"
