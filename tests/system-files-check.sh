#!/bin/sh
# The system-files check on a tree of its own: paths quoted every way a
# source, shell or CMake file quotes them are all seen, a folder that several
# packages share holds through any listed owner, and a file of a package the
# tree's installer does not list fails the check, named.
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

# A shared folder in single quotes, a file in double quotes: both listed.
printf "%s\n" "font_dir='/usr/share/fonts/truetype/dejavu/'" >"$tree/src/fonts.sh"
printf '%s\n' 'const char* f = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";' >"$tree/src/a.cpp"
run
[ "$status" -eq 0 ] || fail "listed paths were refused"

# Unlisted packages' files, named in a raw string and unquoted in CMake.
printf '%s\n' 'const char* x = R"(<font>/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc</font>)";' >"$tree/src/b.cpp"
printf '%s\n' 'set(TOOL /usr/bin/cmake)' >"$tree/CMakeLists.txt"
run
[ "$status" -ne 0 ] || fail "unlisted packages' files passed"
printf '%s\n' "$out" | grep -q '/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc comes from fonts-wqy-zenhei' ||
  fail "the raw string's path was not named"
printf '%s\n' "$out" | grep -q '/usr/bin/cmake comes from cmake' || fail "the CMake file's path was not named"
printf '%s\n' "$out" | grep -q 'dejavu' && fail "a listed path was named"
echo "system-files-check: every quoting seen, shared folders held by any listed owner"
