#!/usr/bin/env python3
"""Writes the tool-button icon, bitmap resource 101: a 22 x 22 Windows bitmap
file, 4 bits per pixel with a 16-entry colour table, uncompressed, rows stored
bottom-up.  Usage: make_tool_icon.py OUTPUT.bmp"""

import struct
import sys

# The picture, top row first: in the upper half a frame holding two red
# rectangles of different sizes, in the lower half pages of three sizes.
PICTURE = [
    "......................",
    ".kkkkkkkkkkkkkkkkkkkk.",
    ".k..................k.",
    ".k.......rrrrrrrrr..k.",
    ".k.......rrrrrrrrr..k.",
    ".k..rrrr.rrrrrrrrr..k.",
    ".k..rrrr.rrrrrrrrr..k.",
    ".k..rrrr.rrrrrrrrr..k.",
    ".k..................k.",
    ".kkkkkkkkkkkkkkkkkkkk.",
    "......................",
    "......................",
    "..............kkkkkkk.",
    ".......kkkkkk.k.....k.",
    ".......k....k.k.....k.",
    ".kkkkk.k....k.k.....k.",
    ".k...k.k....k.k.....k.",
    ".k...k.k....k.k.....k.",
    ".k...k.k....k.k.....k.",
    ".k...k.k....k.k.....k.",
    ".kkkkk.kkkkkk.kkkkkkk.",
    "......................",
]

# The sixteen colours of the Windows standard palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
INK = {".": 7, "k": 0, "r": 9}   # light grey ground, black, red

WIDTH = 22
HEIGHT = 22
BITS_PER_PIXEL = 4
FILE_HEADER_SIZE = 14
INFO_HEADER_SIZE = 40


def row_bytes(line):
    indices = [INK[c] for c in line]
    packed = bytes((indices[i] << 4) | (indices[i + 1] if i + 1 < len(indices) else 0)
                   for i in range(0, len(indices), 2))
    stride = (WIDTH * BITS_PER_PIXEL + 31) // 32 * 4
    return packed + bytes(stride - len(packed))


def bitmap_file():
    assert len(PICTURE) == HEIGHT and all(len(line) == WIDTH for line in PICTURE)
    pixels = b"".join(row_bytes(line) for line in reversed(PICTURE))
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    info = struct.pack("<IiiHHIIiiII", INFO_HEADER_SIZE, WIDTH, HEIGHT, 1, BITS_PER_PIXEL,
                       0, len(pixels), 0, 0, len(PALETTE), 0)
    pixel_offset = FILE_HEADER_SIZE + len(info) + len(colours)
    header = struct.pack("<2sIHHI", b"BM", pixel_offset + len(pixels), 0, 0, pixel_offset)
    return header + info + colours + pixels


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as out:
        out.write(bitmap_file())


if __name__ == "__main__":
    main()
