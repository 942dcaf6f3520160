#!/bin/sh
# Runs the built game in a real X11 window on a virtual display for 300
# frames, on a data folder of its own, and checks that it ends cleanly after
# logging each of its 29 entity classes, and that the window really showed
# the logo: dumps of the window while the game runs must find the logo
# picture's colour from the pack's manifest at the logo's centre, faded in
# over the white background to a quarter or more.
set -u
here=$(cd "$(dirname "$0")" && pwd)
game="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
log="$data/game.log"
manifest="$(dirname "$game")/res/res/manifest.txt"
logo="imgs/logo/img_logo1.png"
colour=$(awk -F'\t' -v path="$logo" '$1 == "picture" && $2 == path { sub(/^#/, "", $5); print $5 }' "$manifest")
if [ -z "$colour" ] || [ "$colour" = "ffffff" ]; then
  echo "game-window: $logo has no colour in $manifest, or white like the background"
  exit 1
fi
# run-test.sh keeps the X11 driver asked for here and adds the sanitizer
# settings every test runs with.
seen=$(XDG_DATA_HOME="$data" SDL_VIDEODRIVER=x11 KITE_EXIT_AFTER_FRAMES=300 \
  xvfb-run -a -s "-screen 0 1280x720x24" \
  python3 "$here/window-watch.py" Vimo3_7 640 360 "$colour" ffffff "$log" -- sh "$here/run-test.sh" "$game")
status=$?
classes=$(grep -c 'className:' "$log")
if [ "$status" -ne 0 ] || [ "$classes" -ne 29 ]; then
  cat "$log"
  echo "game-window: the logo's centre: $seen"
  echo "game-window: exit $status, $classes className lines (want 0 and 29, the logo's colour #$colour seen)"
  exit 1
fi
echo "game-window: exit 0, 29 className lines; the logo's centre: $seen"
