"""Pastes the sprites of a media folder over its background where the game draws them,
so that the set can be looked at as one picture:

    /usr/bin/python3 tools/media/contact_sheet.py Medias out.png

Left half: a game in progress (the fighter in each guard, balls on the floor line and at
their crests). Right half: the title screen. Sprites go through the game's alpha test
(alpha > 0.5 drawn, the rest dropped)."""

import sys

from PIL import Image

FIGHTER_AT = (260, 300)
CELL = (120, 160)
BALL_DRAWN = 44
DIE_AT = (255, 435)


def alpha_tested(sprite):
    r, g, b, a = sprite.split()
    a = a.point(lambda v: 255 if v > 127 else 0)
    return Image.merge("RGBA", (r, g, b, a))


def scene(medias, column, row, balls):
    frame = Image.open(f"{medias}/Backgrounds/Background.png").convert("RGBA")
    sheet = Image.open(f"{medias}/Sprites/Zozidizi.png").convert("RGBA")
    cell = sheet.crop((column * CELL[0], row * CELL[1], (column + 1) * CELL[0],
                       (row + 1) * CELL[1]))
    frame.alpha_composite(alpha_tested(cell), FIGHTER_AT)
    for index, x, y, angle in balls:
        ball = Image.open(f"{medias}/Sprites/Ball{index}.png").convert("RGBA")
        ball = ball.resize((BALL_DRAWN, BALL_DRAWN), Image.BILINEAR).rotate(
            angle, Image.BILINEAR)
        frame.alpha_composite(alpha_tested(ball), (x, y))
    return frame


def dead(medias):
    frame = Image.open(f"{medias}/Backgrounds/Background.png").convert("RGBA")
    die = Image.open(f"{medias}/Sprites/Die.png").convert("RGBA")
    frame.alpha_composite(alpha_tested(die), DIE_AT)
    return frame


def main(medias, out):
    frames = [
        scene(medias, 0, 0, [(1, 384, 330, 30), (2, 40, 420, 0), (3, 560, 300, 50)]),
        scene(medias, 1, 1, [(4, 214, 400, 10), (5, 470, 420, 70), (1, 120, 280, 0)]),
        scene(medias, 2, 0, [(3, 382, 306, 0), (2, 600, 380, 45), (5, 10, 330, 20)]),
        dead(medias),
        Image.open(f"{medias}/Backgrounds/zorvan.png").convert("RGBA"),
    ]
    sheet = Image.new("RGB", (640 * 3, 480 * 2), (0, 0, 0))
    for i, frame in enumerate(frames):
        sheet.paste(frame.convert("RGB"), ((i % 3) * 640, (i // 3) * 480))
    sheet.save(out)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
