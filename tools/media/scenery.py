"""The courtyard at dusk: sky, far mountains, a pagoda and a pine, the dojo's wooden
wall under a tiled roof, and the plank floor the balls roll on. Everything behind the
fighter (x 260..380, y 300..460) stays plain so that balls and guards read well."""

import math

import numpy as np
from PIL import Image, ImageDraw

from canvas import downsample_rgb

WIDTH, HEIGHT = 640, 480
SUPERSAMPLE = 2
SEED = 20240611

ROOF_TOP, ROOF_BOTTOM = 334, 352  # the wall's tiled cap
WALL_BOTTOM = 404  # where the wall meets the floor
FLOOR_LINE = 464  # balls rest on it; the fighter's feet are at 460
FIGHTER_CENTRE_X = 320

SKY_STOPS = [(0, (18, 22, 58)), (150, (58, 44, 104)), (260, (168, 82, 118)),
             (340, (246, 150, 96))]
SUN = (500, 206, 50)
SUN_COLOUR = (255, 226, 168)
FAR_HILLS = (128, 82, 134)
NEAR_HILLS = (82, 52, 98)
SILHOUETTE = (46, 30, 62)
SNOW = (236, 214, 230)
ROOF = (50, 46, 72)
ROOF_EDGE = (84, 80, 110)
WALL = (96, 58, 44)
WALL_SEAM = (72, 42, 34)
POST = (62, 36, 30)
FLOOR_FAR = (128, 82, 54)
FLOOR_NEAR = (196, 142, 90)
FLOOR_SEAM = (96, 58, 38)
LANTERN = (222, 60, 44)
LANTERN_GLOW = (255, 170, 90)


def _gradient(stops, height):
    ys = np.arange(height) + 0.5
    out = np.zeros((height, 3))
    for ch in range(3):
        out[:, ch] = np.interp(ys, [s[0] for s in stops], [s[1][ch] for s in stops])
    return out


def _ridge(rng, x, base, amplitude, waves):
    """A mountain line: a sum of a few seeded sine waves."""
    y = np.full_like(x, base, dtype=np.float64)
    for k in range(waves):
        freq = (k + 1) * rng.uniform(0.6, 1.4) / WIDTH * math.pi * 2
        y += amplitude / (k + 1) * np.sin(freq * x + rng.uniform(0, 2 * math.pi))
    return y


def _sky(s):
    sky = _gradient([(y * s, c) for y, c in SKY_STOPS], HEIGHT * s)
    a = np.repeat(sky[:, None, :], WIDTH * s, axis=1)
    # a warm glow round the setting sun
    yy, xx = np.mgrid[0:HEIGHT * s, 0:WIDTH * s] / s
    d = np.hypot(xx - SUN[0], yy - SUN[1]) / 160.0
    glow = np.exp(-d * d)[..., None] * 70.0
    a += glow * np.array([1.0, 0.6, 0.3])
    rng = np.random.RandomState(SEED)
    for _ in range(70):
        x, y = rng.uniform(0, WIDTH * s), rng.uniform(0, 150 * s)
        b = rng.uniform(60, 170) * (1 - y / (150 * s))
        r = int(rng.choice([1, 1, 2]))
        a[int(y):int(y) + r, int(x):int(x) + r] += b
    return Image.fromarray(np.clip(np.rint(a), 0, 255).astype(np.uint8), "RGB")


def _hills(d, s, rng):
    x = np.arange(0, WIDTH * s + 1, 2) / s
    # far range, with one tall snow-capped peak on the left
    far = _ridge(rng, x, 282, 12, 4)
    peak = 150 + 1.05 * np.abs(x - 150)
    far = np.minimum(far, peak)
    d.polygon([(0, HEIGHT * s)] + [(xi * s, yi * s) for xi, yi in zip(x, far)] +
              [(WIDTH * s, HEIGHT * s)], fill=FAR_HILLS)
    snow = [(xi * s, yi * s) for xi, yi in zip(x, far) if abs(xi - 150) < 36]
    if snow:
        jag = [(snow[-1][0] - i * 12 * s, (188 + (8 if i % 2 else 0)) * s) for i in range(7)]
        d.polygon(snow + jag, fill=SNOW)
    near = _ridge(rng, x, 318, 9, 3)
    d.polygon([(0, HEIGHT * s)] + [(xi * s, yi * s) for xi, yi in zip(x, near)] +
              [(WIDTH * s, HEIGHT * s)], fill=NEAR_HILLS)
    return near


def _pagoda(d, s, x0, base):
    """Three tiers with upturned eaves and a spire, as a silhouette."""
    y = base
    for tier, w in enumerate((34, 28, 22)):
        h = 16 - tier * 2
        d.rectangle(((x0 - w * 0.45) * s, (y - h) * s, (x0 + w * 0.45) * s, y * s),
                    fill=SILHOUETTE)
        eave = y - h
        d.polygon([((x0 - w - 6) * s, (eave - 5) * s), ((x0 - w) * s, (eave + 1) * s),
                   ((x0 + w) * s, (eave + 1) * s), ((x0 + w + 6) * s, (eave - 5) * s),
                   ((x0 + w * 0.5) * s, (eave - 9) * s), ((x0 - w * 0.5) * s, (eave - 9) * s)],
                  fill=SILHOUETTE)
        y = eave - 9
    d.rectangle(((x0 - 1.2) * s, (y - 22) * s, (x0 + 1.2) * s, y * s), fill=SILHOUETTE)
    for k in range(3):
        yy = y - 6 - k * 5
        d.ellipse(((x0 - 3) * s, (yy - 1.5) * s, (x0 + 3) * s, (yy + 1.5) * s), fill=SILHOUETTE)


def _pine(d, s, x0, base):
    """A windswept pine: a leaning trunk and flat layers of needles."""
    trunk = [(x0, base), (x0 + 6, base - 40), (x0 - 4, base - 80), (x0 + 10, base - 118)]
    d.line([(x * s, y * s) for x, y in trunk], fill=SILHOUETTE, width=int(7 * s), joint="curve")
    for cx, cy, w in ((x0 - 26, base - 60, 34), (x0 + 24, base - 92, 30),
                      (x0 - 6, base - 118, 28), (x0 + 30, base - 40, 22)):
        d.ellipse(((cx - w) * s, (cy - 9) * s, (cx + w) * s, (cy + 7) * s), fill=SILHOUETTE)
        d.ellipse(((cx - w * 0.6) * s, (cy - 15) * s, (cx + w * 0.6) * s, (cy - 3) * s),
                  fill=SILHOUETTE)


def _wall(d, s):
    d.rectangle((0, ROOF_BOTTOM * s, WIDTH * s, WALL_BOTTOM * s), fill=WALL)
    for x in range(0, WIDTH, 16):
        d.line((x * s, ROOF_BOTTOM * s, x * s, WALL_BOTTOM * s), fill=WALL_SEAM, width=s)
    for x in (0, 160, 480, 640):
        d.rectangle(((x - 7) * s, (ROOF_BOTTOM - 2) * s, (x + 7) * s, WALL_BOTTOM * s),
                    fill=POST)
    # roof: a ridge, a band of tiles and a lighter drip edge
    d.rectangle((0, ROOF_TOP * s, WIDTH * s, (ROOF_BOTTOM - 3) * s), fill=ROOF)
    d.rectangle((0, (ROOF_TOP - 4) * s, WIDTH * s, (ROOF_TOP + 1) * s), fill=SILHOUETTE)
    for x in range(0, WIDTH + 10, 10):
        d.line((x * s, (ROOF_TOP + 2) * s, x * s, (ROOF_BOTTOM - 3) * s), fill=SILHOUETTE,
               width=s)
    d.rectangle((0, (ROOF_BOTTOM - 3) * s, WIDTH * s, ROOF_BOTTOM * s), fill=ROOF_EDGE)
    d.rectangle((0, (ROOF_BOTTOM) * s, WIDTH * s, (ROOF_BOTTOM + 3) * s), fill=WALL_SEAM)


def _lantern(d, s, x0, y0):
    d.line((x0 * s, ROOF_BOTTOM * s, x0 * s, (y0 - 12) * s), fill=SILHOUETTE, width=s)
    d.ellipse(((x0 - 17) * s, (y0 - 17) * s, (x0 + 17) * s, (y0 + 17) * s),
              fill=tuple(int(c * 0.55) for c in LANTERN))
    d.ellipse(((x0 - 10) * s, (y0 - 13) * s, (x0 + 10) * s, (y0 + 13) * s), fill=LANTERN)
    d.ellipse(((x0 - 5) * s, (y0 - 8) * s, (x0 + 5) * s, (y0 + 8) * s), fill=LANTERN_GLOW)
    for dy in (-13, 13):
        d.rectangle(((x0 - 6) * s, (y0 + dy - 2) * s, (x0 + 6) * s, (y0 + dy + 2) * s),
                    fill=SILHOUETTE)


def _floor(img, s):
    """Planks running across the picture, wider as they come nearer."""
    a = np.asarray(img, dtype=np.float64).copy()
    top, bottom = WALL_BOTTOM * s, HEIGHT * s
    ys = np.arange(top, bottom)
    t = (ys - top) / (bottom - top)
    colour = np.outer(1 - t, FLOOR_FAR) + np.outer(t, FLOOR_NEAR)
    a[top:bottom] = colour[:, None, :]
    rng = np.random.RandomState(SEED + 1)
    # plank seams: equal steps in depth, so their spacing grows towards the viewer
    depth = lambda y: 1.0 / (y - (WALL_BOTTOM - 60))  # noqa: E731
    d0, d1 = depth(WALL_BOTTOM), depth(HEIGHT + 30)
    seams = [WALL_BOTTOM - 60 + 1.0 / (d0 + (d1 - d0) * k / 9) for k in range(10)]
    for i, (y0, y1) in enumerate(zip(seams, seams[1:])):
        r0, r1 = int(y0 * s), min(int(y1 * s), bottom)
        a[r0:r1] *= 0.94 + 0.08 * rng.uniform()
        # the end joints of the boards, staggered row to row
        step = rng.uniform(130, 190)
        x = rng.uniform(0, step)
        while x < WIDTH:
            xs = int(x * s)
            a[r0:r1, xs:xs + s] = a[r0:r1, xs:xs + s] * 0.72
            x += step
        a[r0:r0 + s] = np.array(FLOOR_SEAM, dtype=np.float64)
    # a soft grain: faint horizontal streaks
    grain = rng.uniform(-1, 1, size=(bottom - top, 1, 1)) * 5.0
    a[top:bottom] += grain
    # the wall's shadow where it meets the floor
    shade = np.exp(-np.arange(0, 18 * s) / (6.0 * s))
    a[top:top + 18 * s] *= (1 - 0.45 * shade)[:, None, None]
    return Image.fromarray(np.clip(np.rint(a), 0, 255).astype(np.uint8), "RGB")


def _contact_shadow(img, s, cx, cy, rx, ry, strength):
    a = np.asarray(img, dtype=np.float64).copy()
    yy, xx = np.mgrid[0:HEIGHT * s, 0:WIDTH * s] / s
    d = ((xx - cx) / rx) ** 2 + ((yy - cy) / ry) ** 2
    a *= (1 - strength * np.exp(-d * 2.2))[..., None]
    return Image.fromarray(np.clip(np.rint(a), 0, 255).astype(np.uint8), "RGB")


def vignette(img):
    a = np.asarray(img, dtype=np.float64).copy()
    h, w = a.shape[:2]
    yy, xx = np.mgrid[0:h, 0:w]
    d = np.hypot((xx - w / 2) / (w / 2), (yy - h / 2) / (h / 2))
    a *= (1 - 0.22 * np.clip(d - 0.6, 0, 1) ** 1.5)[..., None]
    return Image.fromarray(np.clip(np.rint(a), 0, 255).astype(np.uint8), "RGB")


def draw_scene(s=SUPERSAMPLE, fighter_shadow=True):
    """The courtyard at s times the window's size."""
    rng = np.random.RandomState(SEED)
    img = _sky(s)
    d = ImageDraw.Draw(img)
    x, y, r = SUN
    d.ellipse(((x - r) * s, (y - r) * s, (x + r) * s, (y + r) * s), fill=SUN_COLOUR)
    near = _hills(d, s, rng)
    _pagoda(d, s, 78, float(near[int(78 / 2 * s)]) + 6)
    _pine(d, s, 590, ROOF_TOP + 2)
    _wall(d, s)
    for lx in (80, 560):
        _lantern(d, s, lx, 374)
    img = _floor(img, s)
    if fighter_shadow:
        img = _contact_shadow(img, s, FIGHTER_CENTRE_X, FLOOR_LINE - 3, 62, 7, 0.45)
    return img


def make_background():
    return vignette(downsample_rgb(draw_scene(), SUPERSAMPLE))
