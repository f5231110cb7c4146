#!/usr/bin/env python3
"""Draws the two start-up pictures (the maker's mark and the game's title picture) as PNG
files in assets/. Run it again after changing the drawing; the files are committed."""
import math
import os
import struct
import zlib

W, H = 960, 540


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def blend(a, b, t):
    return [int(a[i] + (b[i] - a[i]) * t) for i in range(3)]


def reticle(px, cx, cy, r, colour, width=3):
    """A scope reticle: a ring, four posts and a centre dot."""
    for y in range(max(0, cy - r - 4), min(H, cy + r + 5)):
        for x in range(max(0, cx - r - 4), min(W, cx + r + 5)):
            d = math.hypot(x - cx, y - cy)
            on_ring = abs(d - r) < width
            on_post = (abs(x - cx) < width - 1 and r * 0.35 < abs(y - cy) < r) or (
                abs(y - cy) < width - 1 and r * 0.35 < abs(x - cx) < r)
            if on_ring or on_post or d < width + 1:
                px[y][x * 3:x * 3 + 3] = colour


def maker_picture():
    px = [[0] * (W * 3) for _ in range(H)]
    for y in range(H):
        for x in range(W):
            d = math.hypot(x - W / 2, y - H / 2) / (W / 2)
            px[y][x * 3:x * 3 + 3] = blend([28, 34, 26], [6, 8, 6], min(1.0, d))
    reticle(px, W // 2, H // 2, 150, [232, 190, 80], 4)
    return px


def game_picture():
    px = [[0] * (W * 3) for _ in range(H)]
    horizon = int(H * 0.62)
    for y in range(H):
        sky = blend([24, 30, 60], [236, 140, 70], min(1.0, y / horizon))
        for x in range(W):
            px[y][x * 3:x * 3 + 3] = sky
    sun_x, sun_y = int(W * 0.68), int(H * 0.5)
    for y in range(H):
        for x in range(W):
            if math.hypot(x - sun_x, y - sun_y) < 55:
                px[y][x * 3:x * 3 + 3] = [252, 210, 120]
    for x in range(W):
        ridge = horizon - 60 * math.sin(x / 95.0) - 35 * math.sin(x / 37.0 + 1.3) - 40
        near = horizon + 25 - 18 * math.sin(x / 60.0 + 0.4)
        for y in range(H):
            if y > near:
                px[y][x * 3:x * 3 + 3] = [18, 22, 14]
            elif y > ridge:
                px[y][x * 3:x * 3 + 3] = [44, 46, 52]
    # A stag on the near ridge, seen through the scope.
    stag_x, stag_y = int(W * 0.36), int(H * 0.6)
    for y in range(stag_y - 40, stag_y + 30):
        for x in range(stag_x - 45, stag_x + 45):
            body = ((x - stag_x) / 38.0) ** 2 + ((y - stag_y) / 16.0) ** 2 < 1
            leg = y > stag_y and any(abs(x - (stag_x + o)) < 4 for o in (-28, -18, 20, 30))
            neck = stag_x + 26 < x < stag_x + 38 and stag_y - 34 < y < stag_y
            antler = stag_y - 46 < y < stag_y - 30 and abs((x - stag_x - 32) - (stag_y - 30 - y)) < 3
            if body or leg or neck or antler:
                px[y][x * 3:x * 3 + 3] = [14, 16, 10]
    reticle(px, stag_x, stag_y, 120, [200, 40, 30], 3)
    return px


def main():
    assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    png(os.path.join(assets, "splash_maker.png"), maker_picture())
    png(os.path.join(assets, "splash_game.png"), game_picture())


if __name__ == "__main__":
    main()
