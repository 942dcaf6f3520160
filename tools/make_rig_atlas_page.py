#!/usr/bin/env python3
"""Writes the 64x64 RGBA page image of the rig test atlas.

Each region of tests/data/rig/chain/skeleton.atlas gets its own flat colour so
a drawn frame shows which region was sampled. Usage:
  tools/make_rig_atlas_page.py tests/data/rig/chain/skeleton.png
"""
import struct
import sys
import zlib

SIZE = 64
# (x, y, width, height, rgba) as packed in skeleton.atlas.
REGIONS = [
    (0, 0, 32, 16, (220, 60, 60, 255)),    # body
    (32, 0, 16, 16, (60, 200, 60, 255)),   # arm
    (0, 16, 32, 32, (60, 60, 220, 255)),   # skinned
    (32, 16, 16, 24, (230, 200, 40, 255)), # hat (stored rotated)
]


def pixel(x, y):
    for rx, ry, w, h, rgba in REGIONS:
        if rx <= x < rx + w and ry <= y < ry + h:
            return rgba
    return (0, 0, 0, 0)


def chunk(kind, payload):
    body = kind + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main(path):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(SIZE)) for y in range(SIZE))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main(sys.argv[1])
