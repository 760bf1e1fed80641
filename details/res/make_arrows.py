#!/usr/bin/env python3
"""Draws the control's two direction arrows, pixel by pixel, and writes them.

arrow_up.gif (resource 211): a green arrow pointing up, a GIF89a with an 8-entry colour table,
background index 0, a graphic control extension (transparent index 4, delay 0) and one
interlaced 10 x 14 image. arrow_down.bmp (resource 209): a red arrow pointing down on white, an
8-bit bottom-up Windows bitmap with a 256-entry palette. Run it again after changing a mask and
commit the files it writes:

    python3 make_arrows.py [output folder]
"""
import os
import struct
import sys

WIDTH, HEIGHT = 10, 14

# "-" is the transparent grey (index 4); a, b, c, d are indices 0, 1, 2, 3.
UP_MASK = [
    "----------",
    "----------",
    "----------",
    "----db----",
    "---dacb---",
    "--daaacb--",
    "-daaaaacb-",
    "daaaaaaacb",
    "---daab---",
    "---daab---",
    "---daab---",
    "---daab---",
    "---dbbb---",
    "----------",
]
UP_INDEX = {"a": 0, "b": 1, "c": 2, "d": 3, "-": 4}
UP_COLOURS = [(0, 153, 0), (0, 102, 0), (51, 153, 51), (204, 255, 204), (192, 192, 192),
              (0, 0, 0), (0, 0, 0), (0, 0, 0)]

# "-" is white; a, b, c are the three reds.
DOWN_MASK = [
    "----------",
    "----------",
    "----------",
    "----------",
    "---caaa---",
    "---cbba---",
    "---cbba---",
    "---cbba---",
    "---cbba---",
    "cbbbbbbbba",
    "-cbbbbbba-",
    "--cbbbba--",
    "---cbba---",
    "----ca----",
]
DOWN_INDEX = {"-": 0, "a": 1, "b": 2, "c": 3}
DOWN_COLOURS = [(255, 255, 255), (170, 0, 0), (212, 42, 0), (212, 127, 127)]


def lzw(indices, min_code_size):
    """GIF LZW: variable-width codes packed least significant bit first, clear code first."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    out, bits, nbits = bytearray(), 0, 0

    def emit(code, width):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    def reset():
        return {(i,): i for i in range(clear)}, end + 1, min_code_size + 1

    table, next_code, width = reset()
    emit(clear, width)

    def emit_code(code):
        nonlocal width
        emit(code, width)
        # The decoder adds an entry as it reads this code, and reads the next one a bit wider once
        # the next free code no longer fits.
        if next_code >= (1 << width) and width < 12:
            width += 1

    prefix = ()
    for index in indices:
        candidate = prefix + (index,)
        if candidate in table:
            prefix = candidate
            continue
        emit_code(table[prefix])
        if next_code == 4096:
            emit(clear, width)
            table, next_code, width = reset()
        else:
            table[candidate] = next_code
            next_code += 1
        prefix = (index,)
    if prefix:
        emit_code(table[prefix])
    emit(end, width)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def interlaced_rows(height):
    """The four GIF interlace passes: every 8th row from 0, every 8th from 4, every 4th from 2,
    every 2nd from 1."""
    for start, step in ((0, 8), (4, 8), (2, 4), (1, 2)):
        yield from range(start, height, step)


def make_gif():
    indices = [UP_INDEX[ch] for y in interlaced_rows(HEIGHT) for ch in UP_MASK[y]]
    data = lzw(indices, 3)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    gif = bytearray(b"GIF89a")
    # Logical screen: global table of 2^(2+1) entries, 3 bits of colour resolution, background 0.
    gif += struct.pack("<HHBBB", WIDTH, HEIGHT, 0x80 | 0x20 | 0x02, 0, 0)
    gif += b"".join(bytes(c) for c in UP_COLOURS)
    # Graphic control extension: transparent colour flag, delay 0, transparent index 4.
    gif += bytes([0x21, 0xF9, 4, 0x01]) + struct.pack("<H", 0) + bytes([4, 0])
    # Image descriptor at (0, 0), interlaced, no local table.
    gif += bytes([0x2C]) + struct.pack("<HHHHB", 0, 0, WIDTH, HEIGHT, 0x40)
    gif += bytes([3]) + blocks + bytes([0]) + b";"
    return bytes(gif)


def make_bmp():
    stride = (WIDTH + 3) & ~3
    rows = b"".join(bytes(DOWN_INDEX[ch] for ch in DOWN_MASK[y]) + bytes(stride - WIDTH)
                    for y in reversed(range(HEIGHT)))
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in DOWN_COLOURS) + bytes(4 * (256 - len(DOWN_COLOURS)))
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
    offset = 14 + len(info) + len(palette)
    header = b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset)
    return header + info + palette + rows


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, data in (("arrow_up.gif", make_gif()), ("arrow_down.bmp", make_bmp())):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
