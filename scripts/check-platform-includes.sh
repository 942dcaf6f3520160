#!/usr/bin/env bash
# Fails when engine code outside kite/platform/linux includes one of that
# folder's files: the Linux shell stays replaceable, the rest stays portable.
# usage: check-platform-includes.sh [REPO_ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*/)?(platform/)?linux/' \
  --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' --include='*.inl' \
  kite | grep -v '^kite/platform/linux/' || true)
if [ -n "$found" ]; then
  echo "Linux platform files included from portable engine code:"
  echo "$found"
  exit 1
fi
echo "platform includes: ok"
