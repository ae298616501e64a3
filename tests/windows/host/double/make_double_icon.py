#!/usr/bin/env python3
"""Writes the test double's tool-button icon: a 22 x 22 BMP, 4 bits per pixel,
grey ground, black frame, red square. Usage: make_double_icon.py OUT.bmp"""
import struct
import sys

SIZE = 22
BLACK, RED, GREY = 0, 1, 2
PALETTE = [(0, 0, 0), (255, 0, 0), (192, 192, 192)] + [(0, 0, 0)] * 13


def colour(x, y):
    if x in (0, SIZE - 1) or y in (0, SIZE - 1):
        return BLACK
    if 6 <= x < 16 and 6 <= y < 16:
        return RED
    return GREY


def main():
    row_bytes = (SIZE * 4 + 31) // 32 * 4
    pixels = bytearray()
    for y in reversed(range(SIZE)):  # rows bottom-up
        row = bytearray(row_bytes)
        for x in range(SIZE):
            row[x // 2] |= colour(x, y) << (0 if x % 2 else 4)
        pixels += row
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open(sys.argv[1], "wb") as out:
        out.write(header + info + palette + pixels)


main()
