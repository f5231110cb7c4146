#!/usr/bin/env python3
"""Draws the game's desktop icon, packaging/huntscope.png (256x256): a scope's reticle over a
dusk sky and a ridge. Run it again after changing the drawing; the file is committed."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_file import write_png  # noqa: E402

SIZE = 256
CENTRE = (SIZE - 1) / 2.0
LENS = 112.0  # radius of the scope's glass
RIM = 124.0   # outer radius of the scope's tube


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def scene(x, y):
    """The view through the glass: sky, sun, ridge line."""
    sky = mix((250, 190, 110), (70, 110, 160), y / SIZE)
    if math.hypot(x - 170, y - 100) < 26:
        sky = (255, 236, 180)
    ridge = 170 + 18 * math.sin(x / 23.0) + 8 * math.sin(x / 9.0)
    if y > ridge:
        return mix((70, 90, 50), (35, 45, 25), (y - ridge) / (SIZE - ridge))
    return sky


def reticle(x, y):
    """True on the crosshair: thin lines with thick posts, a gap at the centre."""
    dx, dy = abs(x - CENTRE), abs(y - CENTRE)
    thin = 1.5
    on_vertical = dx <= thin and dy >= 6
    on_horizontal = dy <= thin and dx >= 6
    posts = (dx <= 4.5 and dy >= 60) or (dy <= 4.5 and dx >= 60)
    return on_vertical or on_horizontal or posts


def pixel(x, y):
    r = math.hypot(x - CENTRE, y - CENTRE)
    if r > RIM + 0.5:
        return (0, 0, 0, 0)
    if r > LENS:
        # Dark tube with a soft edge so the circle is not jagged at small sizes.
        alpha = int(255 * max(0.0, min(1.0, RIM + 0.5 - r)))
        shade = int(30 + 25 * (1 - (r - LENS) / (RIM - LENS)))
        return (shade, shade, shade + 5, alpha)
    if reticle(x, y):
        return (10, 10, 10, 255)
    colour = scene(x, y)
    vignette = 1 - 0.35 * (r / LENS) ** 3
    return tuple(int(c * vignette) for c in colour) + (255,)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    pixels = []
    for y in range(SIZE):
        for x in range(SIZE):
            pixels.extend(pixel(x, y))
    out = os.path.join(root, "packaging", "huntscope.png")
    write_png(out, SIZE, SIZE, pixels)
    print("wrote", out)


if __name__ == "__main__":
    main()
