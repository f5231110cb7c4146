#!/usr/bin/env python3
"""Draws the rifle's HUD pictures as PNG files in assets/: the plain crosshair (white, so
the aim ray's colour tints it) and the scope overlay (dark outside the lens, a fine
reticle inside). Run it again after changing the drawing; the files are committed."""
import math
import os

from png_file import write_png


def crosshair():
    n = 64
    px = [0] * (n * n * 4)
    c = n / 2
    for y in range(n):
        for x in range(n):
            dx, dy = abs(x + 0.5 - c), abs(y + 0.5 - c)
            arm = (dx < 2 and 6 < dy < 28) or (dy < 2 and 6 < dx < 28)
            if arm or math.hypot(dx, dy) < 2.5:
                px[(y * n + x) * 4:(y * n + x) * 4 + 4] = [255, 255, 255, 255]
    return n, n, px


def scope():
    w, h = 640, 360
    px = [0] * (w * h * 4)
    cx, cy, r = w / 2, h / 2, h * 0.46
    for y in range(h):
        for x in range(w):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            i = (y * w + x) * 4
            if d > r:
                px[i:i + 4] = [8, 8, 8, 255]
            elif d > r - 6:
                px[i:i + 4] = [20, 20, 20, int(255 * (d - r + 6) / 6)]
            else:
                thick = 3 if abs(x + 0.5 - cx) > r * 0.55 or abs(y + 0.5 - cy) > r * 0.55 else 1
                on_line = abs(x + 0.5 - cx) < thick or abs(y + 0.5 - cy) < thick
                if on_line and d > 4:
                    px[i:i + 4] = [10, 10, 10, 230]
    return w, h, px


if __name__ == "__main__":
    assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    for name, picture in (("crosshair.png", crosshair()), ("scope.png", scope())):
        w, h, px = picture
        write_png(os.path.join(assets, name), w, h, px)
