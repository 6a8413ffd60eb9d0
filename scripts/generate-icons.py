#!/usr/bin/env python3
"""Writes the editor's icons into data/icons as 24-bit Windows BMP files.

Each icon is drawn below as ASCII art with a legend of colours. "." is pure magenta,
which the editor treats as transparent. Run from anywhere:

    python3 scripts/generate-icons.py [output-directory]

The generated files are committed; run this again after changing a drawing.
"""

import os
import struct
import sys

TRANSPARENT = (255, 0, 255)

ICONS = {
    # Gutter mark of a bookmarked line: a blue ribbon (drawn at the gutter's left + 1).
    "bookmark.bmp": {
        "legend": {"#": (20, 50, 120), "b": (60, 120, 220), "w": (150, 190, 255)},
        "rows": [
            ".##########.",
            "#bbbbbbbbbb#",
            "#bwbbbbbbbb#",
            "#bwbbbbbbbb#",
            "#bwbbbbbbbb#",
            "#bbbbbbbbbb#",
            "#bbbbbbbbbb#",
            "#bbbbbbbbbb#",
            "#bbbbbbbbbb#",
            "#bbbb##bbbb#",
            "#bbb#..#bbb#",
            "#bb#....#bb#",
            "###......###",
        ],
    },
    # Gutter mark of a breakpoint: a red disc with a highlight.
    "breakpoint.bmp": {
        "legend": {"#": (110, 0, 0), "r": (220, 30, 30), "R": (170, 20, 20),
                   "w": (255, 160, 160)},
        "rows": [
            "...#####...",
            "..#rrrrr#..",
            ".#rwwrrrr#.",
            "#rwwrrrrrr#",
            "#rwrrrrrrr#",
            "#rrrrrrrrr#",
            "#rrrrrrrrR#",
            "#rrrrrrrRR#",
            ".#rrrrRRR#.",
            "..#RRRRR#..",
            "...#####...",
        ],
    },
    # The debugger's current line: a yellow arrow pointing at the text.
    "yellow_arrow.bmp": {
        "legend": {"#": (110, 80, 0), "y": (255, 220, 0), "Y": (220, 170, 0)},
        "rows": [
            ".....#.....",
            ".....##....",
            ".....#y#...",
            "######yy#..",
            "#yyyyyyyy#.",
            "#yyyyyyyyy#",
            "#YYYYYYYY#.",
            "######YY#..",
            ".....#Y#...",
            ".....##....",
            ".....#.....",
        ],
    },
    # Close gadget.
    "close_16x16.bmp": {
        "legend": {"#": (70, 70, 70)},
        "rows": [
            "................",
            "................",
            "................",
            "...##......##...",
            "...###....###...",
            "....###..###....",
            ".....######.....",
            "......####......",
            "......####......",
            ".....######.....",
            "....###..###....",
            "...###....###...",
            "...##......##...",
            "................",
            "................",
            "................",
        ],
    },
    # Hide gadget: a bar, as on a minimise button.
    "hide_16x16.bmp": {
        "legend": {"#": (70, 70, 70)},
        "rows": [
            "................",
            "................",
            "................",
            "................",
            "................",
            "................",
            "................",
            "...##########...",
            "...##########...",
            "................",
            "................",
            "................",
            "................",
            "................",
            "................",
            "................",
        ],
    },
    # The window's icon: a page of coloured code with a folded corner.
    "codeplinket.bmp": {
        "legend": {"#": (40, 40, 60), "w": (255, 255, 255), "f": (200, 205, 220),
                   "s": (150, 150, 160), "k": (30, 80, 200), "o": (230, 120, 0),
                   "g": (20, 150, 60), "t": (60, 60, 70)},
        "rows": [
            "................................",
            ".....#################..........",
            ".....#wwwwwwwwwwwwwww##.........",
            ".....#wwwwwwwwwwwwwww#f#........",
            ".....#wwwwwwwwwwwwwww#ff#.......",
            ".....#wwwwwwwwwwwwwww#fff#......",
            ".....#wwwwwwwwwwwwwww#ffff#.....",
            ".....#wwwwwwwwwwwwwww######s....",
            ".....#wwwwwwwwwwwwwwwwwwww#s....",
            ".....#wwwwwwwwwwwwwwwwwwww#s....",
            ".....#wwkkkkwttttttttwwwww#s....",
            ".....#wwkkkkwttttttttwwwww#s....",
            ".....#wwwwwwwwwwwwwwwwwwww#s....",
            ".....#wwwwwwwwwwwwwwwwwwww#s....",
            ".....#wwwwooooowggggggwwww#s....",
            ".....#wwwwooooowggggggwwww#s....",
            ".....#wwwwwwwwwwwwwwwwwwww#s....",
            ".....#wwwwwwwwwwwwwwwwwwww#s....",
            ".....#wwwwttttttttwkkkwwww#s....",
            ".....#wwwwttttttttwkkkwwww#s....",
            ".....#wwwwwwwwwwwwwwwwwwww#s....",
            ".....#wwwwwwwwwwwwwwwwwwww#s....",
            ".....#wwwwwwwwgggggggggwww#s....",
            ".....#wwwwwwwwgggggggggwww#s....",
            ".....#wwwwwwwwwwwwwwwwwwww#s....",
            ".....#wwwwwwwwwwwwwwwwwwww#s....",
            ".....#wwkkwwwwwwwwwwwwwwww#s....",
            ".....#wwkkwwwwwwwwwwwwwwww#s....",
            ".....#wwwwwwwwwwwwwwwwwwww#s....",
            ".....#wwwwwwwwwwwwwwwwwwww#s....",
            ".....######################s....",
            "......ssssssssssssssssssssss....",
        ],
    },
}


def encode_bmp(rows, legend):
    """A bottom-up 24-bit BMP with a 40-byte info header and no palette."""
    height = len(rows)
    width = len(rows[0])
    colours = dict(legend)
    colours["."] = TRANSPARENT
    row_bytes = (width * 3 + 3) // 4 * 4
    pixels = bytearray()
    for row in reversed(rows):
        if len(row) != width:
            raise ValueError("rows of different lengths: %r" % row)
        for ch in row:
            red, green, blue = colours[ch]
            pixels += bytes((blue, green, red))
        pixels += bytes(row_bytes - width * 3)
    offset = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels),
                              2835, 2835, 0, 0)
    return file_header + info_header + bytes(pixels)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "icons")
    os.makedirs(out_dir, exist_ok=True)
    for name, icon in sorted(ICONS.items()):
        path = os.path.join(out_dir, name)
        with open(path, "wb") as out:
            out.write(encode_bmp(icon["rows"], icon["legend"]))
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
