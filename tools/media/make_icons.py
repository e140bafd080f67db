#!/usr/bin/python3
"""Makes Zorvan's desktop icons from the game's own pictures, one square PNG per size:

    /usr/bin/python3 tools/media/make_icons.py Medias packaging/icons

From 48 pixels up the icon is the title picture's close-up of the fighter's punch meeting
the star ball, in a rounded square; below that only the star ball is drawn, since a
whole scene turns to mush at 16 pixels. The same pictures give the same bytes."""

import os
import sys

from PIL import Image, ImageDraw

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
SCENE_FROM = 48  # smaller icons show the ball alone

TITLE = "Backgrounds/zorvan.png"
BALL = "Sprites/Ball3.png"  # the star ball, the one the fighter punches on the title
SCENE_BOX = (110, 124, 368, 382)  # the fighter's head, fist and the ball on the 640x480 title

CORNER = 0.16  # corner radius of the rounded square, as a share of the side
BORDER = 1 / 48  # width of its outline, as a share of the side (at least one pixel)
INK = (34, 24, 30, 255)  # the outline colour of the game's cartoon shapes
SUPERSAMPLE = 4  # the mask is drawn this much larger, then scaled down for smooth edges


def shrink(picture, size):
    """Scales an RGBA picture with its colours weighted by alpha, so that transparent
    texels leave no fringe."""
    return picture.convert("RGBa").resize((size, size), Image.LANCZOS).convert("RGBA")


def rounded_mask(size, inset=0.0):
    big = size * SUPERSAMPLE
    mask = Image.new("L", (big, big), 0)
    edge = inset * big
    ImageDraw.Draw(mask).rounded_rectangle((edge, edge, big - 1 - edge, big - 1 - edge),
                                           radius=CORNER * big, fill=255)
    return mask.resize((size, size), Image.LANCZOS)


def scene_icon(title, size):
    scene = title.crop(SCENE_BOX).convert("RGBA").resize((size, size), Image.LANCZOS)
    border = max(1.0 / size, BORDER)
    icon = Image.new("RGBA", (size, size), INK)
    icon.paste(scene, (0, 0), rounded_mask(size, inset=border))
    icon.putalpha(rounded_mask(size))
    return icon


def make_icons(medias):
    title = Image.open(os.path.join(medias, TITLE)).convert("RGB")
    ball = Image.open(os.path.join(medias, BALL)).convert("RGBA")
    for size in SIZES:
        yield size, scene_icon(title, size) if size >= SCENE_FROM else shrink(ball, size)


def icon_name(size):
    return f"zorvan-{size}.png"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_icons.py MEDIAS_DIR OUTPUT_DIR")
    medias, out = sys.argv[1:]
    os.makedirs(out, exist_ok=True)
    for size, icon in make_icons(medias):
        icon.save(os.path.join(out, icon_name(size)), optimize=True)


if __name__ == "__main__":
    main()
