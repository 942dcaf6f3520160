#!/usr/bin/env bash
# Checks that every system file the project names by an absolute path (under
# /usr, /bin, /sbin or /lib; in any file of the tree, quoted in any way or not
# at all) comes from a package that scripts/install-deps.sh installs, or from
# an essential package, which every Debian system has: a test may rely only on
# what the installer puts there, whatever else the machine it runs on happens
# to have. A folder that several packages share holds when any of its owners
# is one of those, so the answer does not depend on what else is installed.
# usage: check-system-files.sh [REPO_ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
packages=$(bash scripts/install-deps.sh --list)
status=0

# Every text file but build trees and version control; a path runs to the
# first character that cannot be part of one.
paths=$(grep -rIhoE '(^|[^A-Za-z0-9._+~/-])/(usr|bin|sbin|lib)/[A-Za-z0-9._+/-]*' \
  --exclude-dir='.git' --exclude-dir='build*' . 2>/dev/null |
  sed -E 's#^[^/]##; s#/+$##' | sort -u)

# True when the package is listed by the installer or essential.
provided() {
  grep -qxF "$1" <<<"$packages" && return 0
  [ "$(dpkg-query -W -f='${Essential}' "$1" 2>/dev/null || true)" = "yes" ]
}

count=0
for path in $paths; do
  count=$((count + 1))
  # "a, b: /path" for each owner; diversions are not owners.
  owners=$(dpkg -S "$path" 2>/dev/null | grep -v '^diversion by' | grep -F ": $path" |
    sed -E 's/: .*//' | tr ',' '\n' | tr -d ' ' | sort -u || true)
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
