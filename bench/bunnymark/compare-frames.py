#!/usr/bin/env python3
"""Compares two frames bunnymark wrote (binary PPM).

    compare-frames.py A B           every pixel the same
    compare-frames.py A B --shift   a pixel may differ only where a one-pixel
                                    shift explains it: its colour in each frame
                                    shows in the other frame within one pixel

The shift covers a bunny whose texel edge falls exactly on a pixel centre
(a bunny stopped at the top sits on a half pixel), which two renderers may
round either way; a bunny drawn in the wrong place, with the wrong colours
or not at all is found. Exits 1 and says where on a difference.
"""
import sys


def load(path):
    with open(path, "rb") as file:
        data = file.read()
    # bunnymark writes the header as "P6\nW H\n255\n".
    lines = data.split(b"\n", 3)
    size = lines[1].split() if len(lines) == 4 else []
    if len(size) != 2 or lines[0] != b"P6" or lines[2] != b"255":
        sys.exit(f"{path}: not a frame bunnymark wrote")
    width, height = int(size[0]), int(size[1])
    pixels = lines[3]
    if len(pixels) != width * height * 3:
        sys.exit(f"{path}: {len(pixels)} bytes of pixels for {width} x {height}")
    return width, height, pixels


def colour(pixels, width, x, y):
    at = (y * width + x) * 3
    return pixels[at:at + 3]


def near(pixels, width, height, x, y, wanted):
    for ny in range(max(0, y - 1), min(height, y + 2)):
        for nx in range(max(0, x - 1), min(width, x + 2)):
            if colour(pixels, width, nx, ny) == wanted:
                return True
    return False


def main():
    if len(sys.argv) not in (3, 4) or (len(sys.argv) == 4 and sys.argv[3] != "--shift"):
        sys.exit(__doc__)
    shift = len(sys.argv) == 4
    width, height, a = load(sys.argv[1])
    other_width, other_height, b = load(sys.argv[2])
    if (width, height) != (other_width, other_height):
        print(f"sizes differ: {width} x {height} and {other_width} x {other_height}")
        return 1
    differing = 0
    unexplained = []
    for y in range(height):
        for x in range(width):
            mine, theirs = colour(a, width, x, y), colour(b, width, x, y)
            if mine == theirs:
                continue
            differing += 1
            if not shift or not (near(b, width, height, x, y, mine) and near(a, width, height, x, y, theirs)):
                unexplained.append((x, y, tuple(mine), tuple(theirs)))
    if unexplained:
        print(f"{len(unexplained)} pixels differ (first at {unexplained[0][0]}, {unexplained[0][1]} from the top: "
              f"{unexplained[0][2]} and {unexplained[0][3]})")
        return 1
    print(f"frames match ({differing} pixels one pixel apart)" if differing else "frames are the same")
    return 0


if __name__ == "__main__":
    sys.exit(main())
