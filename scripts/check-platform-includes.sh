#!/usr/bin/env bash
# Checks the include rules that keep the layers apart:
#  - engine code outside kite/platform/linux includes none of that folder's
#    files (the Linux shell stays replaceable, the rest stays portable); the
#    one exception is kite/platform/Application.h, which names the running
#    platform's application class;
#  - the game (Classes/) includes nothing of kite/platform/linux either;
#  - the game's small library (ZQLib/) includes no file of the game.
# usage: check-platform-includes.sh [REPO_ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
sources=(--include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' --include='*.inl')
status=0

found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*/)?(platform/)?linux/' "${sources[@]}" \
  kite Classes | grep -v -e '^kite/platform/linux/' -e '^kite/platform/Application\.h:' || true)
if [ -n "$found" ]; then
  echo "Linux platform files included from portable code:"
  echo "$found"
  status=1
fi

# A ZQLib include names a game file when it resolves under Classes/, or when
# its file name is one of the game's and ZQLib has no file of that name.
game_names=$(find Classes -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.inl' \) -printf '%f\n' | sort -u)
found=""
while IFS=: read -r file line text; do
  [ -n "$file" ] || continue
  included=$(sed -E 's/^[^"]*"([^"]*)".*/\1/' <<<"$text")
  name=${included##*/}
  if [ -e "Classes/$included" ] ||
     { grep -qxF "$name" <<<"$game_names" && ! [ -e "ZQLib/$included" ] && ! [ -e "$(dirname "$file")/$included" ]; }; then
    found+="$file:$line:$text"$'\n'
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${sources[@]}" ZQLib || true)
if [ -n "$found" ]; then
  echo "Game files (Classes/) included from the small library (ZQLib/):"
  printf '%s' "$found"
  status=1
fi

[ "$status" -eq 0 ] && echo "platform and library includes: ok"
exit "$status"
