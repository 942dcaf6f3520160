#!/usr/bin/env python3
"""Runs a program and watches its X11 window for a colour at a point.

    window-watch.py TITLE X Y RRGGBB BACKGROUND LOG -- COMMAND...

Starts COMMAND with its output in LOG, and while it runs dumps the window
named TITLE (xwd, true-colour visuals) until the pixel at X, Y (from the
window's top left) shows the colour RRGGBB drawn over BACKGROUND (RRGGBB) at
a quarter of its opacity or more, every channel agreeing on the opacity: a
fading picture is caught while it fades, even where few frames are drawn. Exits with the command's status when that
is not 0, else 0 when the colour was seen and 1 when it was not.
"""
import struct
import subprocess
import sys
import time

HEADER_FIELDS = 25  # 32-bit big-endian fields before the window's name
COLOUR_ENTRY_BYTES = 12
MIN_OPACITY = 0.25
# Per channel, what rounding of a faded colour may add.
CHANNEL_SLACK = 3
POLL_SECONDS = 0.1


def pixel_of_dump(data, x, y):
    """The colour at x, y of an xwd dump, or None when it cannot be read."""
    if len(data) < HEADER_FIELDS * 4:
        return None
    fields = struct.unpack(">%dI" % HEADER_FIELDS, data[:HEADER_FIELDS * 4])
    header_size, version, width, height = fields[0], fields[1], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks, colours = fields[14:17], fields[19]
    if version != 7 or bits_per_pixel not in (24, 32) or not (0 <= x < width and 0 <= y < height):
        return None
    size = bits_per_pixel // 8
    at = header_size + colours * COLOUR_ENTRY_BYTES + y * bytes_per_line + x * size
    raw = data[at:at + size]
    if len(raw) != size or 0 in masks:
        return None
    value = int.from_bytes(raw, "big" if byte_order == 1 else "little")
    channels = []
    for mask in masks:
        shift = (mask & -mask).bit_length() - 1
        channels.append(((value & mask) >> shift) * 255 // (mask >> shift))
    return tuple(channels)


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
    if len(text) != 6:
        raise ValueError("colour %r is not RRGGBB" % text)
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def main():
    if len(sys.argv) < 9 or sys.argv[7] != "--":
        print(__doc__)
        return 2
    title, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    colour, background = parse_colour(sys.argv[4]), parse_colour(sys.argv[5])
    with open(sys.argv[6], "wb") as log:
        program = subprocess.Popen(sys.argv[8:], stdout=log, stderr=subprocess.STDOUT)
    seen_colours = []
    found = None
    while found is None and program.poll() is None:
        dump = subprocess.run(["xwd", "-silent", "-name", title], capture_output=True)
        seen = pixel_of_dump(dump.stdout, x, y) if dump.returncode == 0 else None
        if seen is not None:
            if not seen_colours or seen_colours[-1] != seen:
                seen_colours.append(seen)
            opacity = opacity_over(seen, colour, background)
            if opacity is not None and MIN_OPACITY <= opacity <= 1.05:
                found = (seen, opacity)
                break
        time.sleep(POLL_SECONDS)
    status = program.wait()
    shown = " ".join("#%02x%02x%02x" % c for c in seen_colours[-8:]) or "nothing (no window dumped)"
    if found is not None:
        print("%s, %s showed #%02x%02x%02x (opacity %.2f)" % (x, y, *found[0], found[1]))
    else:
        print("%s, %s never showed #%s over #%s; last seen: %s" % (x, y, sys.argv[4], sys.argv[5], shown))
    if status != 0:
        return status
    return 0 if found is not None else 1


if __name__ == "__main__":
    sys.exit(main())
