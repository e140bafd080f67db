#!/usr/bin/python3
"""Makes the installed app's icons from the desktop's largest (packaging/icons), as app
stores and launchers ask for them: 192 and 512 pixels, and a maskable 512 whose art
lies within the round safe zone, on a background that fills the square, so that a
launcher may cut it to any shape.

    /usr/bin/python3 web/app_icons.py packaging/icons/zorvan-256.png DIR

writes DIR/zorvan-192.png, DIR/zorvan-512.png and DIR/zorvan-maskable-512.png. The same
icon always gives the same bytes."""

import os
import sys

from PIL import Image

SIZES = (192, 512)
MASKABLE = 512
# The safe zone is a circle of 40 % of the side around the centre; the icon's rounded
# square (corners of 16 % of its side) reaches 0.64 of its side from the centre along a
# diagonal, so a side of 60 % of the square stays inside.
MASKABLE_ART = 0.6
BACKGROUND = (17, 17, 17, 255)  # the page's own, #111


def scaled(icon, size):
    """Scales an RGBA picture with its colours weighted by alpha, so that transparent
    texels leave no fringe."""
    return icon.convert("RGBa").resize((size, size), Image.LANCZOS).convert("RGBA")


def maskable(icon):
    art = scaled(icon, round(MASKABLE * MASKABLE_ART))
    square = Image.new("RGBA", (MASKABLE, MASKABLE), BACKGROUND)
    at = (MASKABLE - art.width) // 2
    square.alpha_composite(art, (at, at))
    return square


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, out = sys.argv[1:]
    icon = Image.open(source).convert("RGBA")
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        scaled(icon, size).save(os.path.join(out, "zorvan-%d.png" % size), optimize=True)
    maskable(icon).save(os.path.join(out, "zorvan-maskable-%d.png" % MASKABLE), optimize=True)


if __name__ == "__main__":
    main()
