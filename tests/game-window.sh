#!/bin/sh
# Runs the built game in a real X11 window on a virtual display for 300
# frames, on a data folder of its own, and checks that it ends cleanly after
# logging each of its 29 entity classes.
set -u
here=$(cd "$(dirname "$0")" && pwd)
game="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
log="$data/game.log"
# run-test.sh keeps the X11 driver asked for here and adds the sanitizer
# settings every test runs with.
XDG_DATA_HOME="$data" SDL_VIDEODRIVER=x11 KITE_EXIT_AFTER_FRAMES=300 \
  xvfb-run -a -s "-screen 0 1280x720x24" sh "$here/run-test.sh" "$game" >"$log" 2>&1
status=$?
classes=$(grep -c 'className:' "$log")
if [ "$status" -ne 0 ] || [ "$classes" -ne 29 ]; then
  cat "$log"
  echo "game-window: exit $status, $classes className lines (want 0 and 29)"
  exit 1
fi
echo "game-window: exit 0, 29 className lines"
