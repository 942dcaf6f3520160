#!/bin/sh
# The system-files check on a tree of its own: a path of a package the
# tree's installer does not list is named whatever quotes it (so each
# quoting is seen), a folder that several packages share holds through any
# listed owner, a path spelled through the merged /usr holds as the file it
# is, a sentence's full stop is not part of a path, and a tree that names
# no system path passes.
set -u
check="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/src"
# The tree's installer lists one font package only.
cat >"$tree/scripts/install-deps.sh" <<'INSTALLER'
[ "${1:-}" = "--list" ] && echo fonts-dejavu-core
INSTALLER
fail() {
  printf '%s\n' "$out"
  echo "system-files-check: $1"
  exit 1
}
run() { out=$(bash "$check" "$tree" 2>&1); status=$?; }

run
[ "$status" -eq 0 ] || fail "a tree that names no system path was refused (status $status)"
printf '%s\n' "$out" | grep -q '(0 paths)' || fail "a tree that names no system path said nothing"

# Listed paths: a shared folder in single quotes, a file in double quotes
# and one ending a sentence; an essential package's file through the merged
# /usr, which the package database may record without it.
printf "%s\n" "font_dir='/usr/share/fonts/truetype/dejavu/'" >"$tree/src/fonts.sh"
printf '%s\n' 'const char* f = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";' >"$tree/src/a.cpp"
printf '%s\n' 'The face is /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf.' >"$tree/NOTES.md"
printf '%s\n' '#!/usr/bin/bash' '#!/bin/bash' >"$tree/src/run.sh"
run
[ "$status" -eq 0 ] || fail "listed, essential or merged spellings were refused"

# Unlisted packages' files, each quoted its own way: each must be named.
printf "%s\n" "tool='/usr/bin/ninja'" >"$tree/src/single.sh"
printf '%s\n' 'const char* c = "/usr/bin/ccache";' >"$tree/src/double.cpp"
printf '%s\n' 'const char* x = R"(<font>/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc</font>)";' >"$tree/src/raw.cpp"
printf '%s\n' 'set(TOOL /usr/bin/cmake)' >"$tree/CMakeLists.txt"
printf '%s\n' 'Run `/usr/bin/xvfb-run` first.' >"$tree/README.md"
run
[ "$status" -ne 0 ] || fail "unlisted packages' files passed"
for named in '/usr/bin/ninja comes from ninja-build' '/usr/bin/ccache comes from ccache' \
  '/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc comes from fonts-wqy-zenhei' '/usr/bin/cmake comes from cmake' \
  '/usr/bin/xvfb-run comes from xvfb'; do
  printf '%s\n' "$out" | grep -qF "$named" || fail "not named: $named"
done
printf '%s\n' "$out" | grep -q 'dejavu\|bash' && fail "a listed or essential path was named"
echo "system-files-check: every quoting seen, shared folders held by any listed owner, merged spellings and full stops read"
