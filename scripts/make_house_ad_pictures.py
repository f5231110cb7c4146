#!/usr/bin/env python3
"""Draws the development house-ad pictures that scripts/dev-server.sh serves: two
full-screen promotions and two icons in assets/ad-config/pictures/. The development
configuration links them as .../pictures/<picture>/<package>.png, so each picture's address
is its link cut before the package name. Run it again after changing the drawing; the files
are committed."""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "ad-config", "pictures")


def png(path, width, height, pixel):
    rows = []
    for y in range(height):
        row = bytearray(b"\x00")
        for x in range(width):
            row += bytes(pixel(x, y))
        rows.append(bytes(row))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(b"".join(rows), 9)))
        f.write(chunk(b"IEND", b""))


def promotion(top, bottom, mark):
    """A vertical gradient with a round badge: enough to tell the pictures apart."""

    def draw(width, height):
        def pixel(x, y):
            t = y / max(1, height - 1)
            colour = [int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)]
            cx, cy, r = width * 0.5, height * 0.5, min(width, height) * 0.3
            if (x - cx) ** 2 + (y - cy) ** 2 < r * r:
                colour = list(mark)
            return colour

        return pixel

    return draw


def main():
    os.makedirs(OUT, exist_ok=True)
    looks = [promotion((30, 70, 40), (10, 25, 15), (240, 200, 90)),
             promotion((40, 50, 90), (10, 15, 35), (230, 120, 60))]
    for n, look in enumerate(looks, start=1):
        png(os.path.join(OUT, f"full{n}.png"), 640, 360, look(640, 360))
        png(os.path.join(OUT, f"icon{n}.png"), 128, 128, look(128, 128))


if __name__ == "__main__":
    main()
