#!/usr/bin/env python3
"""Draws the two toggle icons of the split's tree index: a framed minus
(oopen.png, an open branch) and a framed plus (oclose.png, a closed one),
11 x 11 pixels, grey frame on white, as 8-bit RGB PNG files."""
import struct
import sys
import zlib

SIZE = 11
FRAME = (128, 128, 128)
MARK = (0, 0, 0)
BACK = (255, 255, 255)


def pixels(plus):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            colour = BACK
            if x in (1, SIZE - 2) and 1 <= y <= SIZE - 2 or y in (1, SIZE - 2) and 1 <= x <= SIZE - 2:
                colour = FRAME
            elif y == SIZE // 2 and 3 <= x <= SIZE - 4:
                colour = MARK
            elif plus and x == SIZE // 2 and 3 <= y <= SIZE - 4:
                colour = MARK
            row.append(colour)
        rows.append(row)
    return rows


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(rows):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main(folder):
    with open(folder + "/oopen.png", "wb") as out:
        out.write(png(pixels(False)))
    with open(folder + "/oclose.png", "wb") as out:
        out.write(png(pixels(True)))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources")
