#!/usr/bin/env python3
"""Draws the plug-in's toolbar and about-box bitmaps as 24-bit BMP files.

Each picture is written below as rows of characters, one character a pixel,
coloured through the palette. Run it from anywhere; it writes beside itself.
"""
import os
import struct

PALETTE = {
    '.': (192, 192, 192),  # button face (shows as the toolbar's background)
    'k': (0, 0, 0),
    'w': (255, 255, 255),
    'g': (128, 128, 128),
    'b': (0, 70, 170),
    'l': (110, 160, 230),
    'r': (200, 30, 30),
    'y': (240, 200, 40),
    'o': (220, 130, 20),
    'G': (30, 140, 60),
}

PICTURES = {
    # Split: one page cut into two by a red line.
    201: [
        "....................",
        "..kkkkkkk...........",
        "..kwwwwwkk..........",
        "..kwgggwwwk.........",
        "..kwwwwwwwk.........",
        "..kwgggggwk.........",
        "..kwwwwwwwk.........",
        "rrrrrrrrrrrrrrrrr...",
        "..kwwwwwwwk.....r...",
        "..kwgggggwk....rrr..",
        "..kwwwwwwwk...r.r.r.",
        "..kkkkkkkkk.....r...",
        "................r...",
        "..........kkkkkkkkk.",
        "..........kwwwwwwwk.",
        "..........kwgggggwk.",
        "..........kwwwwwwwk.",
        "..........kwgggggwk.",
        "..........kkkkkkkkk.",
        "....................",
    ],
    # Help: a blue disc with a question mark.
    202: [
        "....................",
        ".......bbbbbb.......",
        ".....bbbbbbbbbb.....",
        "....bbbbwwwwbbbb....",
        "...bbbbwwbbwwbbbb...",
        "...bbbbwwbbwwbbbb...",
        "..bbbbbbbbbwwbbbbb..",
        "..bbbbbbbbwwbbbbbb..",
        "..bbbbbbbwwbbbbbbb..",
        "..bbbbbbbwwbbbbbbb..",
        "..bbbbbbbwwbbbbbbb..",
        "..bbbbbbbbbbbbbbbb..",
        "...bbbbbbwwbbbbbb...",
        "...bbbbbbwwbbbbbb...",
        "....bbbbbbbbbbbb....",
        ".....bbbbbbbbbb.....",
        ".......bbbbbb.......",
        "....................",
        "....................",
        "....................",
    ],
    # Merge into one: two small pages flowing into one large page.
    203: [
        "....................",
        ".kkkkk......kkkkk...",
        ".kwwwk......kwwwk...",
        ".kwgwk......kwgwk...",
        ".kwwwk......kwwwk...",
        ".kkkkk......kkkkk...",
        "...G..........G.....",
        "....G........G......",
        ".....G......G.......",
        "......GGGGGG........",
        "........GG..........",
        ".....kkkkkkkkk......",
        ".....kwwwwwwwk......",
        ".....kwgggggwk......",
        ".....kwwwwwwwk......",
        ".....kwgggggwk......",
        ".....kwwwwwwwk......",
        ".....kwgggggwk......",
        ".....kkkkkkkkk......",
        "....................",
    ],
    # Merge similar names: two pages carrying the same orange tag.
    204: [
        "....................",
        ".kkkkkkk............",
        ".kwwwwwk............",
        ".kwooowk............",
        ".kwwwwwk....kkkkkkk.",
        ".kwgggwk....kwwwwwk.",
        ".kwwwwwk....kwooowk.",
        ".kkkkkkk....kwwwwwk.",
        "............kwgggwk.",
        "............kwwwwwk.",
        "....GGGGGG..kkkkkkk.",
        "....G....G..........",
        "....G....GGG........",
        "....G......G........",
        ".kkkkkkkkkkkkkkk....",
        ".kwwwwwwwwwwwwwk....",
        ".kwoooooowgggggk....",
        ".kwwwwwwwwwwwwwk....",
        ".kkkkkkkkkkkkkkk....",
        "....................",
    ],
    # Control file: a list with check marks.
    205: [
        "....................",
        "...kkkkkkkkkkkk.....",
        "...kwwwwwwwwwwk.....",
        "...kwGwwgggggwk.....",
        "...kwwwwwwwwwwk.....",
        "...kwGwwgggggwk.....",
        "...kwwwwwwwwwwk.....",
        "...kwGwwgggggwk.....",
        "...kwwwwwwwwwwk.....",
        "...kwGwwgggggwk.....",
        "...kwwwwwwwwwwk.....",
        "...kwGwwgggggwk.....",
        "...kwwwwwwwwwwk.....",
        "...kwwwwwwwkkkk.....",
        "...kwwwwwwwk.G......",
        "...kkkkkkkkk.G......",
        "............GGG.....",
        ".............G......",
        "....................",
        "....................",
    ],
    # Merge from folders: two yellow folders.
    206: [
        "....................",
        ".kkkk...............",
        ".kyyyk..............",
        ".kyyyykkkkkk........",
        ".kyyyyyyyyyk........",
        ".kyyyyyyyyyk........",
        ".kyyyyyyyyyk........",
        ".kkkkkkkkkkk........",
        "........kkkk........",
        "........kyyyk.......",
        "........kyyyykkkkkk.",
        "........kyyyyyyyyyk.",
        "........kyyyyyyyyyk.",
        "........kyyyyyyyyyk.",
        "........kkkkkkkkkkk.",
        "...GG...............",
        "....GG..............",
        "GGGGGGG.............",
        "....GG..............",
        "...GG...............",
    ],
    # Auto-rename: a page with a pencil writing its name.
    218: [
        "....................",
        "..kkkkkkkkk.........",
        "..kwwwwwwwkk........",
        "..kwgggwwwwwk.......",
        "..kwwwwwwwwwk.......",
        "..kwgggggggwk.......",
        "..kwwwwwwwwwk.......",
        "..kwgggggggwk....r..",
        "..kwwwwwwwwwk...rrr.",
        "..kkkkkkkkkkk..rrr..",
        "..............yyy...",
        ".............yyy....",
        "............yyy.....",
        "...........yyy......",
        "..........oyy.......",
        ".........kko........",
        ".bbbbbbbbkbbbbbbbb..",
        ".blwlwlwlwlwlwlwlb..",
        ".bbbbbbbbbbbbbbbbb..",
        "....................",
    ],
}


def about_picture():
    """48 x 48: a blue tile with a split page and a merge arrow."""
    size = 48
    rows = [['l'] * size for _ in range(size)]
    for i in range(size):
        rows[0][i] = rows[size - 1][i] = rows[i][0] = rows[i][size - 1] = 'b'
    def page(x0, y0, w, h):
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                edge = y in (y0, y0 + h - 1) or x in (x0, x0 + w - 1)
                rows[y][x] = 'k' if edge else 'w'
        for y in range(y0 + 3, y0 + h - 2, 3):
            for x in range(x0 + 3, x0 + w - 3):
                rows[y][x] = 'g'
    page(6, 6, 16, 22)
    page(26, 20, 16, 22)
    for x in range(4, 44):
        rows[30][x] = 'r'
    for d in range(5):
        rows[30 - d][40 - d] = rows[30 + d][40 - d] = 'r'
    return [''.join(r) for r in rows]


def write_bmp(path, picture):
    height = len(picture)
    width = len(picture[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(picture):
        assert len(row) == width, path
        line = bytearray()
        for ch in row:
            r, g, b = PALETTE[ch]
            line += bytes((b, g, r))
        line += b'\0' * (stride - len(line))
        pixels += line
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, 'wb') as out:
        out.write(header + info + pixels)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    pictures = dict(PICTURES)
    pictures[134] = about_picture()
    for number, picture in sorted(pictures.items()):
        write_bmp(os.path.join(here, '%d.bmp' % number), picture)


if __name__ == '__main__':
    main()
