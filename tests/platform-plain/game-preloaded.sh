#!/bin/sh
# Runs the built game off-screen for 300 frames with each allocator given
# preloaded in place of glibc's, as a player may start it: each run must
# end cleanly after logging each of the game's 29 entity classes, with the
# allocator really loaded. The bound only stops a game that hangs: far
# past an honest run's few seconds, it is killed and the run fails.
set -u
game="$1"
shift
hang_bound=240
status=0
for allocator in "$@"; do
  data=$(mktemp -d)
  XDG_DATA_HOME="$data" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy KITE_EXIT_AFTER_FRAMES=300 \
    LD_PRELOAD="$allocator" timeout -k 10 "$hang_bound" "$game" >"$data/game.log" 2>&1
  code=$?
  classes=$(grep -c 'className:' "$data/game.log")
  if [ "$code" -eq 124 ] || [ "$code" -eq 137 ]; then
    cat "$data/game.log"
    echo "game-preloaded: with $allocator: no end in $hang_bound s (300 frames asked); killed"
    status=1
  elif [ "$code" -ne 0 ] || [ "$classes" -ne 29 ] || grep -q 'cannot be preloaded' "$data/game.log"; then
    cat "$data/game.log"
    echo "game-preloaded: with $allocator: exit $code, $classes className lines (want 0 and 29, the allocator loaded)"
    status=1
  else
    echo "game-preloaded: with $allocator: exit 0, 29 className lines"
  fi
  rm -rf "$data"
done
exit "$status"
