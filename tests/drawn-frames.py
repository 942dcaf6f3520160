#!/usr/bin/env python3
"""Decides from the frames a game drew whether a picture showed, then the
next screen.

    drawn-frames.py FRAMES SCENE RRGGBB BACKGROUND NEXT

FRAMES holds one line a drawn frame, as the game writes them with
KITE_FRAME_PROBE: "<frame> <scene> #rrggbb", the colour read back at one
point. Passes when the first scene drawn is SCENE, one of its frames shows
RRGGBB drawn over BACKGROUND (RRGGBB) at a quarter of its opacity or more,
every channel agreeing on the opacity, and NEXT is drawn after it. Prints
what it found; exits 0 when it passed, 1 when not.
"""
import sys

MIN_OPACITY = 0.25
# Per channel, what rounding of a blended colour may add.
CHANNEL_SLACK = 3


def opacity_over(seen, colour, background):
    """The opacity at which colour over background gives seen, or None."""
    spans = [c - b for c, b in zip(colour, background)]
    widest = max(range(3), key=lambda i: abs(spans[i]))
    if spans[widest] == 0:
        return None
    opacity = (seen[widest] - background[widest]) / spans[widest]
    if any(abs(b + opacity * (c - b) - s) > CHANNEL_SLACK for s, c, b in zip(seen, colour, background)):
        return None
    return opacity


def parse_colour(text):
    text = text.lstrip("#")
    if len(text) != 6:
        raise ValueError("colour %r is not RRGGBB" % text)
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def read_frames(path):
    frames = []
    with open(path) as lines:
        for line in lines:
            # A line the game is still writing is not a frame yet.
            if not line.endswith("\n"):
                break
            number, scene, colour = line.split()
            frames.append((int(number), scene, parse_colour(colour)))
    return frames


def verdict(frames, scene, colour, background, following):
    """A line saying what was found, and whether it passed."""
    if not frames:
        return "no frame drawn", False
    if frames[0][1] != scene:
        return "the first frame drew %s, not %s" % (frames[0][1], scene), False
    shown = [f for f in frames if f[1] == scene]
    # The frame where the colour stood strongest is the one named.
    found = None
    for number, _, seen in shown:
        opacity = opacity_over(seen, colour, background)
        if opacity is not None and MIN_OPACITY <= opacity <= 1.05 and (found is None or opacity > found[2]):
            found = (number, seen, opacity)
    after = [f[0] for f in frames if f[1] == following and f[0] > shown[-1][0]]
    distinct = []
    for _, _, seen in shown:
        if seen not in distinct:
            distinct.append(seen)
    summary = "%s in frames %d-%d (%d colours: %s%s)" % (
        scene, shown[0][0], shown[-1][0], len(distinct),
        " ".join("#%02x%02x%02x" % c for c in distinct[:8]), " ..." if len(distinct) > 8 else "")
    if found is None:
        return "%s never showed #%02x%02x%02x; %s" % (scene, *colour, summary), False
    summary += "; #%02x%02x%02x at frame %d (opacity %.2f)" % (*found[1], found[0], found[2])
    if not after:
        return "%s; %s never drawn after it (last frame %d: %s)" % (
            summary, following, frames[-1][0], frames[-1][1]), False
    return "%s; %s from frame %d" % (summary, following, after[0]), True


def main():
    if len(sys.argv) != 6:
        print(__doc__)
        return 2
    path, scene, colour, background, following = sys.argv[1:]
    try:
        frames = read_frames(path)
    except (OSError, ValueError) as error:
        print("cannot read the frames: %s" % error)
        return 1
    line, passed = verdict(frames, scene, parse_colour(colour), parse_colour(background), following)
    print(line)
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
