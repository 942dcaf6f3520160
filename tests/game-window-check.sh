#!/bin/sh
# The game-window test on games of its own: the frames decide, never a
# clock. A game that shows the logo, then the title, and would go on
# drawing past any limit passes as soon as it has answered, and ends when
# asked; one that never shows the title fails at its frame bound; one that
# does not end when asked is killed at its own bound and fails.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/res/res"
printf 'picture\timgs/logo/img_logo1.png\t-\t-\t#2040c0\n' >"$root/res/res/manifest.txt"
# A game off any display says it can open no window; on one, it logs its 29
# classes and draws FRAMES: the logo screen white, then in its colour, then
# the NEXT screen, one frame a second after the first few (so the game
# outlives every limit a clock could set), until asked to quit.
cat >"$root/game" <<'GAME'
#!/bin/sh
if [ "${SDL_VIDEODRIVER:-}" != x11 ]; then
  echo "no window could be opened (DISPLAY=$DISPLAY)"
  exit 1
fi
trap 'exit 0' TERM
frames="${KITE_FRAME_PROBE#* }"
for i in $(seq 29); do echo "className:Entity$i"; done
printf '1 logo #ffffff\n2 logo #2040c0\n' >"$frames"
n=3
while :; do
  printf '%d %s #ffffff\n' "$n" "$NEXT" >>"$frames"
  [ "$n" -gt 3 ] && sleep 1
  n=$((n + 1))
done
GAME
chmod +x "$root/game"
fail() {
  printf '%s\n' "$out"
  echo "game-window-check: $1"
  exit 1
}

out=$(NEXT=title sh "$here/game-window.sh" "$root/game" 2>&1)
[ "$?" -eq 0 ] || fail "a game that drew the logo, then the title, failed"

# Its frames fast, the title never: refused by its frames.
sed -i 's/\[ "$n" -gt 3 \] && sleep 1/:/' "$root/game"
out=$(NEXT=town sh "$here/game-window.sh" "$root/game" 2>&1)
[ "$?" -ne 0 ] || fail "a game that never drew the title passed"
printf '%s\n' "$out" | grep -q 'answer not shown in 300 frames' || fail "not refused by its frames"

# Answered, but deaf to the quit: killed at its bound, and refused.
sed -i "s/trap 'exit 0' TERM/trap '' TERM/" "$root/game"
out=$(NEXT=title GAME_WINDOW_EXIT_BOUND=5 sh "$here/game-window.sh" "$root/game" 2>&1)
[ "$?" -ne 0 ] || fail "a game that did not end when asked passed"
printf '%s\n' "$out" | grep -q 'the game did not end within 5 s of being asked' || fail "not refused by its bound"
echo "game-window-check: answered, passed at once; never answered, refused at 300 frames;" \
  "not ended when asked, killed and refused"
