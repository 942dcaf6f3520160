#!/bin/sh
# Runs the built game with a display it cannot reach, where it must stop
# before drawing any frame, with one line, then in a real X11 window on a
# virtual display until it has drawn the title (300 frames at most), on a
# data folder of its own, and checks that it ends cleanly after logging each
# of its 29 entity classes, and that it drew the logo: the frames the game
# itself read back (KITE_FRAME_PROBE="X,Y FILE", a test's switch: one line
# a frame, its screen and the colour at X, Y; drawn-frames.py reads them)
# must show, while the logo screen is drawn, the logo picture's colour from
# the pack's manifest at the logo's centre, faded in over the white
# background to a quarter or more, and then the title screen.
# Both displays are the test's own (own-display.py): one whose every way in
# it holds without answering, one a virtual server picked for itself, so no
# other process on the machine can take either.
set -u
here=$(cd "$(dirname "$0")" && pwd)
game="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
log="$data/game.log"
frames="$data/frames.txt"
manifest="$(dirname "$game")/res/res/manifest.txt"
logo="imgs/logo/img_logo1.png"
colour=$(awk -F'\t' -v path="$logo" '$1 == "picture" && $2 == path { sub(/^#/, "", $5); print $5 }' "$manifest")
if [ -z "$colour" ] || [ "$colour" = "ffffff" ]; then
  echo "game-window: $logo has no colour in $manifest, or white like the background"
  exit 1
fi
# With a display that no server answers, no Wayland and no driver asked for
# (SDL_VIDEODRIVER unset, or empty), the game stops at once with one line
# saying no window could be opened on that display; SDL would otherwise draw
# off-screen, unseen, until the game is killed. Without XDG_RUNTIME_DIR the
# Wayland driver cannot connect: it is not tried, so its library's
# complaint does not come before the game's line. run-test.sh adds the
# sanitizer settings; the driver it sets is dropped.
# The answer comes from what the game did, not from how long it took: asked
# to end after its first drawn frame, a game that opened a window anyway
# (seen or not) ends with status 0 after drawing it, while the right one
# ends with an error and its one line before any frame. The timeout only
# guards against a hang, far past the slowest machine.
hang_guard=240
# Once asked to end (or past the guard), the game has this long before it is
# killed, and the display's runner as long again: past any honest end.
# (GAME_WINDOW_EXIT_BOUND: the check's games, which have nothing to end.)
exit_bound=${GAME_WINDOW_EXIT_BOUND:-60}
unseen="$data/unseen.log"
for runtime in "$data" ""; do
  # No runtime folder: unset, by an option, since env takes none after an
  # assignment.
  drop=""
  [ -z "$runtime" ] && drop="-u XDG_RUNTIME_DIR"
  for driver in "-u SDL_VIDEODRIVER" "SDL_VIDEODRIVER="; do
    # $drop and $driver are split on purpose: options of env, or an assignment.
    XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$runtime" KITE_EXIT_AFTER_FRAMES=1 timeout -k "$exit_bound" "$hang_guard" \
      python3 "$here/own-display.py" unreachable -- sh "$here/run-test.sh" \
      env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET $drop $driver "$game" >"$unseen" 2>&1
    status=$?
    lines=$(wc -l <"$unseen")
    if [ "$status" -eq 0 ] || [ "$status" -eq 124 ] || [ "$status" -eq 137 ] || [ "$lines" -ne 1 ] ||
      ! grep -q "no window could be opened (DISPLAY=:[0-9]*)" "$unseen"; then
      cat "$unseen"
      echo "game-window: on an unreachable display with XDG_RUNTIME_DIR=${runtime:-(unset)} and env $driver," \
        "exit $status (0: a frame was drawn; 124 or 137: hung for $hang_guard s) and $lines lines (want an error" \
        "before any frame and one line saying no window could be opened on the display)"
      exit 1
    fi
    echo "game-window: with XDG_RUNTIME_DIR=${runtime:-(unset)} and env $driver: exit $status, $(cat "$unseen")"
  done
done

# run-test.sh keeps the X11 driver asked for here and adds the sanitizer
# settings every test runs with. The logo's centre is the window's. The
# game's shell writes its process id, which the game keeps (exec).
# The frames decide: once they show the logo, then the title, the game is
# asked to end (SIGTERM, which SDL turns into a quit, so it ends as a player
# would close it), and so it is when it has drawn $most_frames frames
# without that answer. No clock decides a game that has answered: the hang
# guard only stops one that answered nothing in $hang_guard s.
most_frames=300
pidfile="$data/game.pid"
XDG_DATA_HOME="$data" SDL_VIDEODRIVER=x11 KITE_FRAME_PROBE="640,360 $frames" \
  python3 "$here/own-display.py" xvfb 1280x720x24 -- \
  sh -c 'echo $$ >"$0" && exec sh "$@"' "$pidfile" "$here/run-test.sh" "$game" >"$log" 2>&1 &
runner=$!
answer=""
waited=0
asked_at=""
unended=""
while kill -0 "$runner" 2>/dev/null; do
  if [ -n "$asked_at" ] && [ $((waited - asked_at)) -ge $((2 * exit_bound)) ]; then
    unended="the display's runner did not end within $((2 * exit_bound)) s of the game being asked"
    kill -s KILL "$runner" 2>/dev/null
    break
  elif [ -n "$asked_at" ] && [ $((waited - asked_at)) -ge "$exit_bound" ] && [ -z "$unended" ]; then
    unended="the game did not end within $exit_bound s of being asked"
    [ -s "$pidfile" ] && kill -s KILL "$(cat "$pidfile")" 2>/dev/null
  fi
  if [ -z "$answer" ]; then
    if python3 "$here/drawn-frames.py" "$frames" logo "$colour" ffffff title >/dev/null 2>&1; then
      answer="shown"
    elif [ -f "$frames" ] && [ "$(wc -l <"$frames")" -ge "$most_frames" ]; then
      answer="not shown in $most_frames frames"
    elif [ "$waited" -ge "$hang_guard" ]; then
      answer="none in $hang_guard s"
    fi
    [ -n "$answer" ] && asked_at=$waited
    if [ -n "$answer" ] && [ -s "$pidfile" ]; then
      # A game that answered nothing may not hear a quit.
      signal=TERM
      [ "$answer" = "none in $hang_guard s" ] && signal=KILL
      kill -s "$signal" "$(cat "$pidfile")" 2>/dev/null
    elif [ -n "$answer" ]; then
      # No game started: the display never came.
      kill -s INT "$runner" 2>/dev/null
    fi
  fi
  sleep 1
  waited=$((waited + 1))
done
wait "$runner"
status=$?
classes=$(grep -c 'className:' "$log")
drawn=$(python3 "$here/drawn-frames.py" "$frames" logo "$colour" ffffff title)
shown=$?
if [ -n "$unended" ] || [ "$answer" != "shown" ] || [ "$status" -ne 0 ] || [ "$classes" -ne 29 ] ||
  [ "$shown" -ne 0 ]; then
  cat "$log"
  echo "game-window: drawn: $drawn"
  [ -n "$unended" ] && echo "game-window: $unended"
  echo "game-window: answer ${answer:-(the game ended first)}, exit $status, $classes className lines (want the" \
    "logo's colour #$colour drawn, then the title, and then exit 0 and 29)"
  exit 1
fi
echo "game-window: exit 0, 29 className lines; drawn: $drawn"
