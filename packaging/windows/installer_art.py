#!/usr/bin/python3
"""Makes the picture of the installer's welcome and finish pages from the game's own
media, at build time (packaging/windows/installer.sh):

    /usr/bin/python3 packaging/windows/installer_art.py MEDIAS_DIR OUTPUT.bmp

A strip of the playfield at the size those pages show (164 by 314 pixels, 24-bit BMP, as
NSIS's Modern UI wants it): the fighter in his high guard parrying the star ball, another
ball hopping in behind him, and the game's name from the title picture in the sky above.
The same media give the same bytes."""

import os
import sys

from PIL import Image, ImageChops, ImageFilter

SIZE = (164, 314)
BACKGROUND = "Backgrounds/Background.png"
TITLE = "Backgrounds/zorvan.png"
SHEET = "Sprites/Zozidizi.png"

CELL = (120, 160)  # one frame of the fighter's sheet
HIGH_GUARD = (2, 0)  # its column and row: high guard, facing right
FIGHTER_AT = (260, 300)  # where the game draws him on the 640x480 playfield
BALL_DRAWN = 44  # the size the game draws a ball at
# (picture, left, top, turn in degrees) on the playfield: the star ball at his fists, and
# one on the floor behind him
BALLS = (("Sprites/Ball3.png", 382, 296, 0), ("Sprites/Ball1.png", 210, 420, 20))
# The part of the playfield shown, in its proportions: the fighter and both balls.
STRIP = (190, 0, 441, 480)

NAME_BOX = (36, 8, 604, 132)  # the game's name on the title picture
NAME_WIDTH = 156
NAME_AT = (4, 24)
# The letters are bright orange against a dark purple sky: their outline is kept with them.
LETTER_RED = 150
LETTER_RED_OVER_BLUE = 60
OUTLINE = 9  # pixels around the letters, on the title picture
SOFT_EDGE = 2


def alpha_tested(sprite):
    """As the game draws a sprite: texels of alpha over one half drawn, the rest not."""
    red, green, blue, alpha = sprite.split()
    return Image.merge("RGBA", (red, green, blue, alpha.point(lambda a: 255 if a > 127 else 0)))


def playfield(medias):
    frame = Image.open(os.path.join(medias, BACKGROUND)).convert("RGBA")
    sheet = Image.open(os.path.join(medias, SHEET)).convert("RGBA")
    column, row = HIGH_GUARD
    cell = sheet.crop((column * CELL[0], row * CELL[1], (column + 1) * CELL[0],
                       (row + 1) * CELL[1]))
    frame.alpha_composite(alpha_tested(cell), FIGHTER_AT)
    for name, left, top, turn in BALLS:
        ball = Image.open(os.path.join(medias, name)).convert("RGBA")
        ball = ball.resize((BALL_DRAWN, BALL_DRAWN), Image.BILINEAR).rotate(turn, Image.BILINEAR)
        frame.alpha_composite(alpha_tested(ball), (left, top))
    return frame.convert("RGB")


def game_name(medias):
    """The name's letters cut from the title picture, with a mask that leaves its sky out."""
    name = Image.open(os.path.join(medias, TITLE)).convert("RGB").crop(NAME_BOX)
    red, _, blue = name.split()
    bright = red.point(lambda v: 255 if v > LETTER_RED else 0)
    orange = ImageChops.subtract(red, blue).point(lambda v: 255 if v > LETTER_RED_OVER_BLUE else 0)
    mask = ImageChops.multiply(bright, orange)
    mask = mask.filter(ImageFilter.MaxFilter(OUTLINE)).filter(ImageFilter.GaussianBlur(SOFT_EDGE))
    size = (NAME_WIDTH, round(name.height * NAME_WIDTH / name.width))
    return name.resize(size, Image.LANCZOS), mask.resize(size, Image.LANCZOS)


def installer_art(medias):
    art = playfield(medias).crop(STRIP).resize(SIZE, Image.LANCZOS)
    name, mask = game_name(medias)
    art.paste(name, NAME_AT, mask)
    return art


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: installer_art.py MEDIAS_DIR OUTPUT.bmp")
    installer_art(sys.argv[1]).save(sys.argv[2], "BMP")


if __name__ == "__main__":
    main()
