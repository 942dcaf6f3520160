#!/bin/sh
# Launches the built game COUNT times in a row (default 200) on one virtual
# display, each right after the last one ended, and counts the launches whose
# window opened. Each launch waits for the game's window to show (xwininfo)
# or for the game to end, then lets it end by itself after a few frames.
#
#     sh scripts/window-launches.sh build/run/app/kite-game [COUNT]
#
# Runs under xvfb-run with no server options but the screen, as the
# game-window test does: the server resets each time its last client leaves.
# Prints each failed launch's output and, at the end, "opened N of COUNT";
# exits 0 only when every launch opened its window.
set -u
if [ -z "${KITE_LAUNCHES_INSIDE:-}" ]; then
  export KITE_LAUNCHES_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x720x24" sh "$0" "$@"
fi
game="$1"
count="${2:-200}"
title="${KITE_LAUNCHES_TITLE:-Vimo3_7}"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
opened=0
launch=1
while [ "$launch" -le "$count" ]; do
  log="$data/launch.log"
  XDG_DATA_HOME="$data" KITE_EXIT_AFTER_FRAMES=20 env -u SDL_VIDEODRIVER "$game" >"$log" 2>&1 &
  pid=$!
  seen=0
  while kill -0 "$pid" 2>/dev/null; do
    if xwininfo -name "$title" >/dev/null 2>&1; then
      seen=1
      break
    fi
    sleep 0.05
  done
  wait "$pid"
  status=$?
  if [ "$seen" -eq 1 ] && [ "$status" -eq 0 ]; then
    opened=$((opened + 1))
  else
    echo "launch $launch on DISPLAY=$DISPLAY: exit $status, window seen: $seen"
    grep -i "window\|GLViewImpl\|Application:" "$log" | head -5
  fi
  launch=$((launch + 1))
done
echo "opened $opened of $count"
[ "$opened" -eq "$count" ]
