#!/usr/bin/env python3
"""Draws the page's icons (icons/icon-192.png, icons/icon-512.png): a 4x4 board on the
game's backdrop, a painted trail and the green cube. Kept inside the maskable safe zone
(the middle 80 %). Run it again after changing the picture; no library beyond Python's."""
import os
import struct
import zlib

BACKDROP = (0x1B, 0x1F, 0x2A)
FLOOR = (0x3A, 0x3D, 0x45)
PAINT = (0xFF, 0xD2, 0x3C)
CUBE = (0x1E, 0xC8, 0x32)
OBSTACLE = (0xD8, 0xD4, 0xCC)

# Row 0 at the top: . floor, p painted, o obstacle, c cube.
BOARD = ["oppc",
         "p..o",
         "p.oo",
         "pppp"]


def colour_at(u, v):
    """u, v in 0..1 over the whole icon."""
    margin, gap = 0.18, 0.02
    if not (margin <= u < 1 - margin and margin <= v < 1 - margin):
        return BACKDROP
    cell = (1 - 2 * margin) / 4
    gx, gy = int((u - margin) / cell), int((v - margin) / cell)
    fx, fy = (u - margin) / cell - gx, (v - margin) / cell - gy
    if fx < gap / cell or fy < gap / cell or fx > 1 - gap / cell or fy > 1 - gap / cell:
        return BACKDROP
    return {".": FLOOR, "p": PAINT, "o": OBSTACLE, "c": CUBE}[BOARD[gy][gx]]


def png(size):
    rows = b"".join(b"\x00" + bytes(c for x in range(size) for c in colour_at((x + 0.5) / size, (y + 0.5) / size))
                    for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


here = os.path.dirname(os.path.abspath(__file__))
for size in (192, 512):
    with open(os.path.join(here, "icons", "icon-%d.png" % size), "wb") as out:
        out.write(png(size))
