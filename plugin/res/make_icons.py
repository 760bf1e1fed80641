#!/usr/bin/env python3
"""Draws the plug-in's two icons and writes them as .ico files.

A grey computer screen on a red ground, with a blue chart line rising across the screen.
Icon 230 carries a 16 x 16 and a 32 x 32 image, icon 231 a 16 x 16 one. Every image is a
32-bit bitmap with its AND mask, as icon files hold them. Run it again after changing the
drawing and commit the .ico files it writes:

    python3 make_icons.py [output folder]
"""
import os
import struct
import sys

RED = (200, 30, 30, 255)
GREY = (150, 150, 150, 255)
DARK = (70, 70, 70, 255)
SCREEN = (225, 225, 225, 255)
BLUE = (20, 60, 220, 255)


def draw(size):
    """Rows of (r, g, b, a) pixels, top row first."""
    px = [[RED for _ in range(size)] for _ in range(size)]
    s = size / 16.0

    def box(x0, y0, x1, y1, colour):
        for y in range(int(y0 * s), int(y1 * s)):
            for x in range(int(x0 * s), int(x1 * s)):
                px[y][x] = colour

    box(1, 2, 15, 12, GREY)      # the monitor's case
    box(2, 3, 14, 11, SCREEN)    # its screen
    box(7, 12, 9, 13, DARK)      # the neck
    box(4, 13, 12, 14, DARK)     # the foot
    # The chart line: rising from the screen's lower left to its upper right, with a dip.
    points = [(2.5, 10.0), (5.5, 7.5), (7.5, 8.5), (10.5, 5.0), (13.5, 3.5)]
    width = max(1, int(s))
    for (xa, ya), (xb, yb) in zip(points, points[1:]):
        steps = int(max(abs(xb - xa), abs(yb - ya)) * s * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            x = int((xa + (xb - xa) * t) * s)
            y = int((ya + (yb - ya) * t) * s)
            for dy in range(width):
                for dx in range(width):
                    yy, xx = min(size - 1, y + dy), min(size - 1, x + dx)
                    px[yy][xx] = BLUE
    return px


def image_bytes(size):
    px = draw(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for row in reversed(px):  # bitmaps are stored bottom row first
        for r, g, b, a in row:
            colour += bytes((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4  # every pixel opaque: an all-zero mask
    mask = bytes(mask_row * size)
    return header + bytes(colour) + mask


def write_icon(path, sizes):
    images = [image_bytes(n) for n in sizes]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for n, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for data in images:
        out += data
    with open(path, "wb") as f:
        f.write(out)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    write_icon(os.path.join(folder, "panel_large.ico"), [16, 32])  # icon 230
    write_icon(os.path.join(folder, "panel_small.ico"), [16])      # icon 231


if __name__ == "__main__":
    main()
