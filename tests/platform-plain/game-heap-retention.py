#!/usr/bin/env python3
"""The game's steady frames under mimalloc fault no page in again.

    game-heap-retention.py GAME ALLOCATOR

Runs the built game off-screen with ALLOCATOR preloaded, on a data folder of
its own, and counts the page faults of the whole process (every thread)
over SPAN frames of the title screen, from SETTLE frames after it is first
drawn. The frames are counted as the game's frame probe writes them
(KITE_FRAME_PROBE), the faults read from /proc at the frames they follow.

With the heap kept (the game's own setting) the frames fault next to none:
the software GL driver's blocks freed by one frame are taken again by the
next. Without it, at mimalloc's own delay (25 ms), they fault 20 pages a
frame. Run again with a delay the user gives mimalloc (MIMALLOC_RESET_DELAY,
the older name this version reads, at 0: pages given back at once), the
setting must leave it alone, and the same frames fault their blocks in
again, about 40 a frame: that run also shows the count sees what the
setting prevents.

The frames and the counts decide; the bounds in seconds only stop a game
that hangs, far past its honest time on a busy two-core machine.
"""
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

SETTLE = 60
SPAN = 600
# Frames a game may draw before the title, and in all; past them it failed.
MOST_FRAMES_BEFORE_TITLE = 1200
MOST_FRAMES = MOST_FRAMES_BEFORE_TITLE + SETTLE + SPAN + 600
# Kept: next to none (0 measured). Given back: 20 a frame at 25 ms, 40 at 0.
KEPT_MOST_PER_FRAME = 0.5
GIVEN_BACK_LEAST_PER_FRAME = 4.0
HANG_BOUND_SECONDS = 300
EXIT_BOUND_SECONDS = 60
USER_DELAY = "MIMALLOC_RESET_DELAY=0"
DELAY_NAMES = re.compile(r"^mimalloc_(decommit|reset|purge)_delay$", re.IGNORECASE)


def minor_faults(pid):
    """The process's minor faults, all its threads', or None once gone."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    # After the name: state is field 3, minflt field 10.
    return int(fields[7])


class Frames:
    """Follows the probe's file: the frames drawn, and the first title's."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.partial = ""
        self.count = 0
        self.first_title = None

    def update(self):
        try:
            with open(self.path) as probe:
                probe.seek(self.offset)
                text = probe.read()
                self.offset = probe.tell()
        except OSError:
            return
        text = self.partial + text
        lines = text.split("\n")
        self.partial = lines.pop()
        for line in lines:
            parts = line.split()
            if len(parts) < 2:
                continue
            self.count = int(parts[0])
            if self.first_title is None and parts[1] == "title":
                self.first_title = self.count


def run(game, allocator, extra, folder):
    """Faults a frame over the steady span, or a string saying what failed."""
    probe = os.path.join(folder, "frames.txt")
    log_path = os.path.join(folder, "game.log")
    env = {k: v for k, v in os.environ.items() if not DELAY_NAMES.match(k)}
    env.update(SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", XDG_DATA_HOME=folder,
               KITE_FRAME_PROBE=f"0,0 {probe}", KITE_EXIT_AFTER_FRAMES=str(MOST_FRAMES), LD_PRELOAD=allocator)
    if extra:
        name, value = extra.split("=", 1)
        env[name] = value
    frames = Frames(probe)
    marks = []
    answer = None
    with open(log_path, "w") as log:
        game_process = subprocess.Popen([game], env=env, stdout=log, stderr=subprocess.STDOUT)
        started = time.monotonic()
        while game_process.poll() is None:
            frames.update()
            if frames.first_title is None and frames.count > MOST_FRAMES_BEFORE_TITLE:
                answer = f"no title in {MOST_FRAMES_BEFORE_TITLE} frames"
            elif frames.first_title is not None:
                want = frames.first_title + SETTLE + (SPAN if marks else 0)
                if frames.count >= want:
                    faults = minor_faults(game_process.pid)
                    if faults is not None:
                        marks.append((frames.count, faults))
                    if len(marks) == 2:
                        answer = "counted"
            if answer is None and time.monotonic() - started > HANG_BOUND_SECONDS:
                answer = f"hung: {frames.count} frames in {HANG_BOUND_SECONDS} s"
            if answer is not None:
                break
            time.sleep(0.01)
        if game_process.poll() is None:
            game_process.send_signal(signal.SIGTERM if answer == "counted" else signal.SIGKILL)
        try:
            code = game_process.wait(timeout=EXIT_BOUND_SECONDS)
        except subprocess.TimeoutExpired:
            game_process.kill()
            code = game_process.wait()
            answer = f"did not end within {EXIT_BOUND_SECONDS} s of being asked"
    with open(log_path) as log:
        logged = log.read()
    if answer != "counted" or code != 0:
        sys.stdout.write(logged)
    if answer != "counted":
        return answer or f"ended (exit {code}) after {frames.count} frames, before its span was counted"
    if code != 0:
        return f"exit {code} when asked to end"
    if "cannot be preloaded" in logged:
        return f"{allocator} was not loaded"
    (first, before), (last, after) = marks
    return (after - before) / (last - first)


def main():
    game, allocator = sys.argv[1], sys.argv[2]
    failed = False
    for extra, accept, want in (
        ("", lambda rate: rate <= KEPT_MOST_PER_FRAME, f"at most {KEPT_MOST_PER_FRAME}"),
        (USER_DELAY, lambda rate: rate >= GIVEN_BACK_LEAST_PER_FRAME, f"at least {GIVEN_BACK_LEAST_PER_FRAME}"),
    ):
        with tempfile.TemporaryDirectory() as folder:
            rate = run(game, allocator, extra, folder)
        label = f"with {allocator}" + (f" and {extra}" if extra else "")
        if isinstance(rate, str):
            print(f"game-heap-retention: {label}: {rate}")
            failed = True
        elif not accept(rate):
            print(f"game-heap-retention: {label}: {rate:.2f} page faults a frame over {SPAN} title frames"
                  f" (want {want})")
            failed = True
        else:
            print(f"game-heap-retention: {label}: {rate:.2f} page faults a frame over {SPAN} title frames")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
