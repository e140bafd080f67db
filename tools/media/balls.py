"""Five balls, each with a bold pattern so that its spin shows: beach-ball wedges, a
yin-yang, a star, candy stripes and a three-comma tomoe. The shading only darkens
towards the rim, so it looks right at any angle of spin."""

import math

import numpy as np
from PIL import Image, ImageDraw

from canvas import INK, finish_sprite

SIZE = 64  # the game stretches it to 44 x 44
SUPERSAMPLE = 4
RIM = 2.2  # outline width, in file pixels


def _wedges(d, c, r):
    colours = [(232, 46, 52), (250, 250, 244), (40, 120, 226), (255, 206, 40),
               (250, 250, 244), (40, 170, 90)]
    step = 360 / len(colours)
    for i, colour in enumerate(colours):
        d.pieslice((c - r, c - r, c + r, c + r), i * step - 90, (i + 1) * step - 90,
                   fill=colour)
    d.ellipse((c - r * 0.16, c - r * 0.16, c + r * 0.16, c + r * 0.16), fill=(232, 46, 52))


def _yin_yang(d, c, r):
    dark, light = (36, 36, 52), (250, 248, 240)
    d.ellipse((c - r, c - r, c + r, c + r), fill=light)
    d.pieslice((c - r, c - r, c + r, c + r), 90, 270, fill=dark)
    h = r / 2
    d.ellipse((c - h, c - r, c + h, c), fill=dark)
    d.ellipse((c - h, c, c + h, c + r), fill=light)
    s = r / 7
    d.ellipse((c - s, c - h - s, c + s, c - h + s), fill=light)
    d.ellipse((c - s, c + h - s, c + s, c + h + s), fill=dark)


def _star(d, c, r):
    d.ellipse((c - r, c - r, c + r, c + r), fill=(38, 84, 200))
    points = []
    for i in range(10):
        radius = r * (0.86 if i % 2 == 0 else 0.36)
        a = math.radians(-90 + 36 * i)
        points.append((c + radius * math.cos(a), c + radius * math.sin(a)))
    d.polygon(points, fill=(255, 214, 52))


def _stripes(d, c, r):
    d.ellipse((c - r, c - r, c + r, c + r), fill=(54, 178, 92))
    band = r * 0.34
    for k in (-2, 0, 2):
        o = k * band
        # a diagonal band across the ball, from one side to the other
        pts = [(c - 2 * r + o, c + 2 * r + o), (c + 2 * r + o, c - 2 * r + o)]
        d.line(pts, fill=(250, 250, 244), width=int(band))


def _tomoe(d, c, r):
    """Three commas chasing each other round the centre (mitsudomoe)."""
    d.ellipse((c - r, c - r, c + r, c + r), fill=(142, 52, 168))
    colour = (255, 160, 48)
    head = r * 0.23
    for i in range(3):
        a = math.radians(90 + 120 * i)
        # the comma's tail sweeps outwards round the centre, thinning to a point
        for t in np.linspace(0.0, 1.0, 60):
            ta = a + math.radians(105) * t
            rr = r * (0.36 + 0.42 * t)
            tx, ty = c + rr * math.cos(ta), c + rr * math.sin(ta)
            w = head * (1.0 - t) ** 0.8 + r * 0.01
            d.ellipse((tx - w, ty - w, tx + w, ty + w), fill=colour)
    d.ellipse((c - r * 0.07, c - r * 0.07, c + r * 0.07, c + r * 0.07), fill=colour)


PATTERNS = (_wedges, _yin_yang, _star, _stripes, _tomoe)


def _shade(image, c, r):
    """Darkens each pixel by how far out it is, as a sphere lit from the front."""
    a = np.asarray(image, dtype=np.float64).copy()
    n = a.shape[0]
    y, x = np.mgrid[0:n, 0:n] + 0.5
    d = np.clip(np.hypot(x - c, y - c) / r, 0, 1)
    k = 1.0 - 0.38 * d ** 3
    a[..., :3] *= k[..., None]
    return Image.fromarray(np.clip(np.rint(a), 0, 255).astype(np.uint8), "RGBA")


def make_ball(index):
    n = SIZE * SUPERSAMPLE
    c = n / 2
    outer = n / 2 - SUPERSAMPLE * 0.5
    inner = outer - RIM * SUPERSAMPLE
    pattern = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    PATTERNS[index](ImageDraw.Draw(pattern), c, inner)
    mask = Image.new("L", (n, n), 0)
    ImageDraw.Draw(mask).ellipse((c - inner, c - inner, c + inner, c + inner), fill=255)
    ball = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    ImageDraw.Draw(ball).ellipse((c - outer, c - outer, c + outer, c + outer),
                                 fill=INK + (255,))
    ball.paste(_shade(pattern, c, inner), (0, 0), mask)
    return finish_sprite(ball, SUPERSAMPLE)


def make_balls():
    return [make_ball(i) for i in range(len(PATTERNS))]
