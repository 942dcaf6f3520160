#!/usr/bin/env bash
# Checks that every system file the project's code, tests, benchmarks and
# tools name by an absolute path under /usr/share comes from a package that
# scripts/install-deps.sh installs: a test may rely only on what the
# installer puts there, whatever else the machine it runs on happens to have.
# usage: check-system-files.sh [REPO_ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
packages=$(bash scripts/install-deps.sh --list)
status=0
paths=$(grep -rhoE '"/usr/share/[^"[:space:]]+"' --include='*.h' --include='*.cpp' --include='*.c' \
  --include='*.py' --include='*.sh' kite Classes ZQLib app tests bench tools 2>/dev/null | tr -d '"' | sort -u)
for path in $paths; do
  owner=$(dpkg -S "$path" 2>/dev/null | head -n1 | cut -d: -f1 || true)
  if [ -z "$owner" ]; then
    echo "no installed package has $path"
    status=1
  elif ! grep -qxF "$owner" <<<"$packages"; then
    echo "$path comes from $owner, which scripts/install-deps.sh does not install"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "every named system file comes from an installed package ($(wc -w <<<"$paths") files)"
exit "$status"
