"""The title screen: the courtyard, the name ZORVAN, the fighter parrying a ball, and
the two keys (RETURN to play, ESC to quit) written in French."""

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

import balls
import fighter
import scenery
from canvas import INK, Pen, downsample_rgb

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
TITLE_FONT = f"{FONT_DIR}/DejaVuSans-Bold.ttf"
KEY_FONT = f"{FONT_DIR}/DejaVuSansCondensed-Bold.ttf"
TEXT_FONT = f"{FONT_DIR}/DejaVuSans-Bold.ttf"
S = scenery.SUPERSAMPLE

NAME = "ZORVAN"
GOLD_TOP, GOLD_BOTTOM = (255, 236, 140), (236, 128, 30)
TITLE_EDGE = (120, 20, 30)
FIGHTER_SCALE = 1.9
FIGHTER_AT = (70, 464 - 160 * FIGHTER_SCALE)  # feet on the floor line
BALL_SIZE = 80
KEYCAP, KEYCAP_SIDE, KEY_TEXT = (236, 232, 222), (150, 140, 132), (40, 34, 40)
LABEL = (255, 244, 220)
KEYS = (("ENTREE \u21b5", "jouer", 378), ("ECHAP", "quitter", 426))


def _darken(img, amount):
    a = np.asarray(img, dtype=np.float64) * (1 - amount)
    return Image.fromarray(np.clip(np.rint(a), 0, 255).astype(np.uint8), "RGB")


def _title_text(img):
    """Gold letters with a dark red edge and a soft shadow."""
    font = ImageFont.truetype(TITLE_FONT, 118 * S)
    w, h = img.size
    mask = Image.new("L", img.size, 0)
    md = ImageDraw.Draw(mask)
    box = md.textbbox((0, 0), NAME, font=font)
    x = (w - (box[2] - box[0])) // 2 - box[0]
    y = 26 * S - box[1]
    md.text((x, y), NAME, font=font, fill=255)
    edge = mask.filter(ImageFilter.MaxFilter(2 * 4 * S + 1))
    shadow = edge.filter(ImageFilter.GaussianBlur(6 * S))
    shadow = Image.fromarray((np.asarray(shadow) * 0.8).astype(np.uint8), "L")
    img.paste((0, 0, 0), (5 * S, 7 * S), shadow.crop((0, 0, w - 5 * S, h - 7 * S)))
    img.paste(TITLE_EDGE, (0, 0), edge)
    top, bottom = box[1] + y, box[3] + y
    t = np.clip((np.arange(h) - top) / max(bottom - top, 1), 0, 1)
    rows = np.outer(1 - t, GOLD_TOP) + np.outer(t, GOLD_BOTTOM)
    gold = Image.fromarray(np.repeat(rows[:, None, :], w, axis=1).astype(np.uint8), "RGB")
    img.paste(gold, (0, 0), mask)


def _fighter(img):
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    pen = Pen(layer, S * FIGHTER_SCALE, offset=(FIGHTER_AT[0] / FIGHTER_SCALE,
                                                FIGHTER_AT[1] / FIGHTER_SCALE), ink=INK)
    fighter.draw_fighter(pen, "high")
    shadow = Image.new("L", img.size, 0)
    ImageDraw.Draw(shadow).ellipse(((FIGHTER_AT[0] + 20) * S, 454 * S,
                                    (FIGHTER_AT[0] + 200) * S, 472 * S), fill=120)
    img.paste((20, 10, 16), (0, 0), shadow.filter(ImageFilter.GaussianBlur(5 * S)))
    img.paste(layer, (0, 0), layer)


def _fist_on_screen():
    fist = fighter.POSES["high"]["front_fist"]
    return (FIGHTER_AT[0] + fist[0] * FIGHTER_SCALE, FIGHTER_AT[1] + fist[1] * FIGHTER_SCALE)


def _impact(img):
    """A burst where the fist meets the ball, drawn behind the fighter."""
    d = ImageDraw.Draw(img)
    fx, fy = _fist_on_screen()
    fx += 12
    star = []
    for i in range(16):
        r = 34 if i % 2 == 0 else 15
        a = np.radians(i * 22.5 + 8)
        star.append(((fx + r * np.cos(a)) * S, (fy + r * np.sin(a)) * S))
    d.polygon(star, fill=(255, 246, 190), outline=INK, width=2 * S)


def _ball(img):
    """The ball, just parried, with speed lines behind it (it came in from the right)."""
    d = ImageDraw.Draw(img)
    fx, fy = _fist_on_screen()
    bx, by = int(fx + 18), int(fy - BALL_SIZE / 2 + 4)
    cy = by + BALL_SIZE / 2
    for k, dy in enumerate((-26, -10, 8, 24)):
        x0 = bx + BALL_SIZE + 8 + 6 * (k % 2)
        d.line(((x0) * S, (cy + dy) * S, (x0 + 70 - 18 * (k % 2)) * S, (cy + dy) * S),
               fill=(255, 240, 210), width=3 * S)
    ball = balls.make_ball(2).resize((BALL_SIZE * S, BALL_SIZE * S), Image.LANCZOS)
    ball = ball.rotate(-20, Image.BICUBIC)
    img.paste(ball, (bx * S, by * S), ball.split()[3])


def _keys(img):
    d = ImageDraw.Draw(img)
    key_font = ImageFont.truetype(KEY_FONT, 21 * S)
    text_font = ImageFont.truetype(TEXT_FONT, 24 * S)
    for key, action, y in KEYS:
        x = 356
        box = d.textbbox((0, 0), key, font=key_font)
        kw = (box[2] - box[0]) / S + 26
        # a key cap: a dark edge, the side, then the face
        d.rounded_rectangle(((x - 2) * S, (y - 2) * S, (x + kw + 2) * S, (y + 38) * S),
                            radius=9 * S, fill=INK)
        d.rounded_rectangle((x * S, y * S, (x + kw) * S, (y + 36) * S), radius=8 * S,
                            fill=KEYCAP_SIDE)
        d.rounded_rectangle(((x + 3) * S, (y + 2) * S, (x + kw - 3) * S, (y + 29) * S),
                            radius=6 * S, fill=KEYCAP)
        tx = (x + 13) * S - box[0]
        ty = (y + 16) * S - (box[1] + box[3]) // 2
        d.text((tx, ty), key, font=key_font, fill=KEY_TEXT)
        label = ": " + action
        lx, ly = (x + kw + 12) * S, (y + 17) * S
        d.text((lx + 2 * S, ly + 2 * S), label, font=text_font, fill=(0, 0, 0), anchor="lm")
        d.text((lx, ly), label, font=text_font, fill=LABEL, anchor="lm", stroke_width=S,
               stroke_fill=INK)


def make_title():
    img = _darken(scenery.draw_scene(S, fighter_shadow=False), 0.12)
    _title_text(img)
    _impact(img)
    _fighter(img)
    _ball(img)
    _keys(img)
    return scenery.vignette(downsample_rgb(img, S))
