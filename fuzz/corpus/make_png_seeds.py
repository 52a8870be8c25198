#!/usr/bin/env python3
"""Writes the PNG seeds of corpus/png/: one tiny picture for each colour type, bit depth and interlacing that
decodePng() converts, so the fuzzer starts from every conversion path. Run from this folder; the output is
committed, this script only documents how it was made."""
import os
import struct
import zlib

ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def adam7(pixels, width, height):
    """Rows of 8-bit pixels (lists of per-pixel byte strings) reordered into the seven interlace passes."""
    rows = []
    for x0, y0, dx, dy in ADAM7:
        for y in range(y0, height, dy):
            row = b"".join(pixels[y][x] for x in range(x0, width, dx))
            if row:
                rows.append(row)
    return rows


def png(width, height, depth, colour, rows, interlace=0, extra=b""):
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    raw = b"".join(b"\x00" + r for r in rows)  # filter type 0 on every row
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


os.chdir(os.path.dirname(os.path.abspath(__file__)))


def write(name, data):
    with open("png/" + name, "wb") as f:
        f.write(data)


write("rgba8_1x1.png", png(1, 1, 8, 6, [b"\xff\x80\x00\x7f"]))
write("rgb16_2x1.png", png(2, 1, 16, 2, [b"\xff\xff\x00\x00\x12\x34" + b"\x00\x00\xff\xff\xab\xcd"]))
write("grey1_9x2.png", png(9, 2, 1, 0, [b"\xaa\x80", b"\x55\x00"]))
write("palette_trns_2x2.png", png(2, 2, 2, 3, [b"\x10", b"\xb0"],
                                  extra=chunk(b"PLTE", b"\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff")
                                  + chunk(b"tRNS", b"\x00\x80")))
grey_alpha = [[bytes([r * 40 + c, 255 - c]) for c in range(5)] for r in range(5)]
write("grey_alpha_interlaced_5x5.png", png(5, 5, 8, 4, adam7(grey_alpha, 5, 5), interlace=1))
full = png(3, 3, 8, 2, [bytes(range(9))] * 3)
write("truncated_rgb.png", full[: len(full) - 20])
