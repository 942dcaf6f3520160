#!/usr/bin/env bash
# Checks that every system file the project names by an absolute path (under
# /usr, /bin, /sbin or /lib; in any file of the tree, quoted in any way or not
# at all) comes from a package that scripts/install-deps.sh installs, or from
# an essential package, which every Debian system has: a test may rely only on
# what the installer puts there, whatever else the machine it runs on happens
# to have. A folder that several packages share holds when any of its owners
# is one of those, so the answer does not depend on what else is installed;
# a path spelled through the merged /usr or not is the same file either way.
# usage: check-system-files.sh [REPO_ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
packages=$(bash scripts/install-deps.sh --list)
status=0

# Every text file but build trees and version control; a path runs to the
# first character that cannot be part of one, less the full stops of a
# sentence that ends on it. A tree that names none has no paths, not an error.
paths=$( (grep -rIhoE '(^|[^A-Za-z0-9._+~/-])/(usr|bin|sbin|lib)/[A-Za-z0-9._+/-]*' \
  --exclude-dir='.git' --exclude-dir='build*' . 2>/dev/null || true) |
  sed -E 's#^[^/]##; s#[/.]+$##' | sort -u)

# The other spelling of a path through the merged /usr: /bin, /sbin and the
# /lib folders are links into /usr, and the package database records a file
# under whichever of the two its package ships it, which differs between
# packages and releases. Empty when the path has no other spelling.
other_spelling() {
  local rest=${1#/usr} top
  top=${rest#/}
  top=${top%%/*}
  case "$top" in
    bin | sbin | lib | lib32 | lib64 | libx32) ;;
    *) return 0 ;;
  esac
  if [ "$rest" != "$1" ]; then echo "$rest"; else echo "/usr$1"; fi
}

# "a, b: /path" for each owner of either spelling; diversions are not owners.
owners_of() {
  local spelling
  for spelling in "$1" $(other_spelling "$1"); do
    dpkg -S "$spelling" 2>/dev/null | grep -v '^diversion by' | grep -F ": $spelling" | sed -E 's/: .*//' || true
  done | tr ',' '\n' | tr -d ' ' | sort -u
}

# True when the package is listed by the installer or essential.
provided() {
  grep -qxF "$1" <<<"$packages" && return 0
  [ "$(dpkg-query -W -f='${Essential}' "$1" 2>/dev/null || true)" = "yes" ]
}

count=0
for path in $paths; do
  count=$((count + 1))
  owners=$(owners_of "$path")
  if [ -z "$owners" ]; then
    echo "no installed package has $path"
    status=1
    continue
  fi
  ok=0
  for owner in $owners; do
    if provided "${owner%%:*}"; then ok=1; break; fi
  done
  if [ "$ok" -eq 0 ]; then
    echo "$path comes from $(echo $owners | tr ' ' ','), which scripts/install-deps.sh does not install"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "every named system file comes from an installed package ($count paths)"
exit "$status"
