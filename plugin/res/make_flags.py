#!/usr/bin/env python3
"""Draws the options page's ten market flags and writes them as 16-colour .bmp files.

Each bitmap is 17 x 19 pixels: the flag fills the top 12 rows (the part the page's image list
takes), and the market's three-letter code stands beneath it on white in a 3 x 5 pixel font.
Run it again after changing a drawing and commit the .bmp files it writes:

    python3 make_flags.py [output folder]
"""
import os
import struct
import sys

WIDTH, HEIGHT, FLAG_ROWS = 17, 19, 12

# The 16-colour palette, in its usual order; pixels are indexes into it.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, GREEN, NAVY, RED, YELLOW, BLUE, WHITE = 0, 2, 4, 9, 11, 12, 15

# 3 x 5 letters, top row first; '#' is ink.
FONT = {
    "A": [".#.", "#.#", "###", "#.#", "#.#"],
    "B": ["##.", "#.#", "##.", "#.#", "##."],
    "E": ["###", "#..", "##.", "#..", "###"],
    "F": ["###", "#..", "##.", "#..", "#.."],
    "G": [".##", "#..", "#.#", "#.#", ".##"],
    "H": ["#.#", "#.#", "###", "#.#", "#.#"],
    "I": ["###", ".#.", ".#.", ".#.", "###"],
    "J": ["..#", "..#", "..#", "#.#", ".#."],
    "K": ["#.#", "#.#", "##.", "#.#", "#.#"],
    "N": ["#.#", "###", "###", "#.#", "#.#"],
    "P": ["##.", "#.#", "##.", "#..", "#.."],
    "R": ["##.", "#.#", "##.", "#.#", "#.#"],
    "S": [".##", "#..", ".#.", "..#", "##."],
    "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "U": ["#.#", "#.#", "#.#", "#.#", "###"],
}


class Canvas:
    def __init__(self):
        self.px = [[WHITE] * WIDTH for _ in range(HEIGHT)]

    def box(self, x0, y0, x1, y1, colour):
        """Fills columns x0..x1-1 of rows y0..y1-1, clipped to the flag."""
        for y in range(max(0, y0), min(FLAG_ROWS, y1)):
            for x in range(max(0, x0), min(WIDTH, x1)):
                self.px[y][x] = colour

    def dot(self, x, y, colour):
        if 0 <= x < WIDTH and 0 <= y < FLAG_ROWS:
            self.px[y][x] = colour

    def disc(self, cx, cy, r, colour):
        for y in range(FLAG_ROWS):
            for x in range(WIDTH):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.px[y][x] = colour

    def code(self, text):
        """The code centred in the rows under the flag."""
        left = (WIDTH - (len(text) * 4 - 1)) // 2
        top = FLAG_ROWS + 1
        for i, letter in enumerate(text):
            for dy, row in enumerate(FONT[letter]):
                for dx, cell in enumerate(row):
                    if cell == "#":
                        self.px[top + dy][left + i * 4 + dx] = BLACK


def union(c, x1, y1):
    """A small union flag in columns 0..x1-1, rows 0..y1-1: blue, white diagonals, red cross."""
    c.box(0, 0, x1, y1, NAVY)
    for x in range(x1):
        y = round(x * (y1 - 1) / (x1 - 1))
        c.dot(x, y, WHITE)
        c.dot(x, y1 - 1 - y, WHITE)
    mx, my = x1 // 2, y1 // 2
    c.box(mx - 1, 0, mx + 2, y1, WHITE)
    c.box(0, my - 1, x1, my + 2, WHITE)
    c.box(mx, 0, mx + 1, y1, RED)
    c.box(0, my, x1, my + 1, RED)


def usa(c):
    for y in range(FLAG_ROWS):
        c.box(0, y, WIDTH, y + 1, RED if y % 2 == 0 else WHITE)
    c.box(0, 0, 8, 6, NAVY)
    for y in (1, 3):
        for x in (1, 3, 5):
            c.dot(x, y, WHITE)
    for x in (2, 4, 6):
        c.dot(x, 2, WHITE)
        c.dot(x, 4, WHITE)


def australia(c):
    c.box(0, 0, WIDTH, FLAG_ROWS, NAVY)
    union(c, 8, 6)
    for x, y in ((3, 9), (12, 2), (14, 5), (11, 7), (13, 10)):
        c.dot(x, y, WHITE)
    c.dot(4, 9, WHITE)
    c.dot(3, 8, WHITE)


def brazil(c):
    c.box(0, 0, WIDTH, FLAG_ROWS, GREEN)
    for y in range(1, FLAG_ROWS - 1):
        half = 7 - abs(y * 2 - (FLAG_ROWS - 1)) * 7 // (FLAG_ROWS - 2)
        c.box(8 - half, y, 9 + half, y + 1, YELLOW)
    c.disc(8, 5.5, 2.6, NAVY)


def vertical(c, colours):
    edges = [0, 6, 11, WIDTH]
    for colour, x0, x1 in zip(colours, edges, edges[1:]):
        c.box(x0, 0, x1, FLAG_ROWS, colour)


def horizontal(c, bands):
    y = 0
    for colour, rows in bands:
        c.box(0, y, WIDTH, y + rows, colour)
        y += rows


def hong_kong(c):
    c.box(0, 0, WIDTH, FLAG_ROWS, RED)
    # A white five-petalled flower.
    for x, y in ((8, 2), (8, 3), (11, 5), (10, 5), (10, 9), (9, 8), (6, 9), (7, 8), (5, 5), (6, 5), (8, 6)):
        c.dot(x, y, WHITE)


def japan(c):
    c.box(0, 0, WIDTH, FLAG_ROWS, WHITE)
    c.disc(8, 5.5, 3.3, RED)


def britain(c):
    union(c, WIDTH, FLAG_ROWS)


FLAGS = [
    # file, code, drawing
    ("flag_us.bmp", "USA", usa),
    ("flag_au.bmp", "AUS", australia),
    ("flag_bz.bmp", "BRA", brazil),
    ("flag_fp.bmp", "FRA", lambda c: vertical(c, (NAVY, WHITE, RED))),
    ("flag_gr.bmp", "GER", lambda c: horizontal(c, ((BLACK, 4), (RED, 4), (YELLOW, 4)))),
    ("flag_hk.bmp", "HKG", hong_kong),
    ("flag_im.bmp", "ITA", lambda c: vertical(c, (GREEN, WHITE, RED))),
    ("flag_jp.bmp", "JPN", japan),
    ("flag_ln.bmp", "GBR", britain),
    ("flag_sm.bmp", "ESP", lambda c: horizontal(c, ((RED, 3), (YELLOW, 6), (RED, 3)))),
]


def bmp_bytes(px):
    row_bytes = ((WIDTH * 4 + 31) // 32) * 4
    bits = bytearray()
    for row in reversed(px):  # bitmaps are stored bottom row first
        packed = bytearray(row_bytes)
        for x, index in enumerate(row):
            packed[x // 2] |= index << (4 if x % 2 == 0 else 0)
        bits += packed
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 4, 0, len(bits), 2835, 2835, 16, 16)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    return header + info + palette + bytes(bits)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, code, draw in FLAGS:
        canvas = Canvas()
        draw(canvas)
        canvas.code(code)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bmp_bytes(canvas.px))


if __name__ == "__main__":
    main()
