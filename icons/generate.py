#!/usr/bin/env python3
"""Draws the product emblem (a green key on a light rounded square) and writes the bundle icons
(the build makes the window icon from 32x32.png). Run from anywhere; uses only the standard
library."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

BACKGROUND = (238, 244, 236)
KEY = (34, 139, 74)


def coverage(x, y):
    """Returns (background alpha, key alpha) at a point of the unit square."""
    r = 0.2  # corner radius of the square
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    inside_square = (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    # Key: a ring for the bow, a shaft to the right, two teeth below the shaft.
    d = math.hypot(x - 0.33, y - 0.5)
    ring = 0.09 <= d <= 0.19
    shaft = 0.45 <= x <= 0.84 and 0.455 <= y <= 0.545
    teeth = (0.64 <= x <= 0.70 or 0.76 <= x <= 0.84) and 0.545 <= y <= 0.68
    return (1.0 if inside_square else 0.0), (1.0 if ring or shaft or teeth else 0.0)


def render(size, samples=4):
    pixels = bytearray()
    for py in range(size):
        for px in range(size):
            bg = key = 0.0
            for sy in range(samples):
                for sx in range(samples):
                    b, k = coverage((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    bg += b
                    key += k * b
            n = samples * samples
            bg /= n
            key /= n
            alpha = bg
            if alpha == 0:
                pixels += bytes((0, 0, 0, 0))
                continue
            t = key / alpha
            rgb = [round(BACKGROUND[i] * (1 - t) + KEY[i] * t) for i in range(3)]
            pixels += bytes(rgb + [round(alpha * 255)])
    return bytes(pixels)


def png(size, rgba):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    rows = b"".join(b"\x00" + rgba[y * size * 4:(y + 1) * size * 4] for y in range(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def ico(images):
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    data = b""
    for size, image in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset + len(data))
        data += image
    return header + entries + data


def icns(images):
    body = b"".join(tag + struct.pack(">I", len(image) + 8) + image for tag, image in images)
    return b"icns" + struct.pack(">I", len(body) + 8) + body


def main():
    images = {size: png(size, render(size)) for size in (32, 128, 256)}
    outputs = {
        "32x32.png": images[32],
        "128x128.png": images[128],
        "128x128@2x.png": images[256],
        "icon.icns": icns([(b"ic07", images[128]), (b"ic08", images[256])]),
        "icon.ico": ico([(32, images[32]), (256, images[256])]),
    }
    for name, data in outputs.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
