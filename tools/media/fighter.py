"""The fighter: a karateka in a white gi, black belt and red headband.

His sheet has three guards (standing/middle, low, high) facing right, and the same
three mirrored below, facing left. Coordinates are in cell pixels (120 x 160, feet on
the bottom row). The game kills him when a ball reaches x 30..90 of the cell, so his
body stays there; the leading fist reaches the front edge at the height its guard
covers (high: y 0..55, middle: 20..90, low: below 60)."""

from PIL import Image

from canvas import Pen, finish_sprite, new_canvas

CELL_W, CELL_H = 120, 160
SHEET_COLUMNS = ("middle", "low", "high")
DIE_W, DIE_H = 156, 32
SUPERSAMPLE = 4

GI = (246, 244, 238)
GI_SHADE = (206, 209, 222)
SKIN = (236, 186, 140)
SKIN_SHADE = (208, 150, 108)
HAIR = (38, 30, 34)
BELT = (30, 28, 34)
BAND = (214, 38, 44)
BAND_SHADE = (160, 24, 36)
INK = (34, 24, 30)

THIGH_W, SHIN_W = 17.0, 15.0
UPPER_ARM_W, FOREARM_W = 12.5, 11.5
FIST_R = 6.8
HEAD_R = 12.0

# Each pose: head centre, jacket outline, belt top, legs (hip, knee, ankle; heel and toe x)
# and arms (shoulder, elbow, wrist, fist centre).
POSES = {
    "middle": {
        "head": (58, 21),
        "jacket": [(45, 42), (50, 35), (66, 35), (71, 41), (73, 62), (71, 97), (46, 97),
                   (44, 64)],
        "belt": 84,
        "back_leg": [(52, 92), (42, 122), (37, 145)],
        "back_foot": (30, 47),
        "front_leg": [(65, 92), (79, 120), (82, 145)],
        "front_foot": (76, 95),
        "back_arm": [(52, 44), (40, 66), (52, 79)],
        "back_fist": (57, 80),
        "back_arm_in_front": True,
        "front_arm": [(65, 43), (87, 55), (104, 55)],
        "front_fist": (110.5, 55),
    },
    "low": {
        "head": (61, 31),
        "jacket": [(48, 52), (53, 45), (69, 45), (74, 51), (76, 70), (73, 103), (47, 103),
                   (46, 72)],
        "belt": 91,
        "back_leg": [(53, 99), (38, 124), (35, 145)],
        "back_foot": (28, 45),
        "front_leg": [(67, 99), (84, 122), (85, 145)],
        "front_foot": (79, 97),
        "back_arm": [(55, 54), (43, 76), (55, 87)],
        "back_fist": (60, 87),
        "back_arm_in_front": True,
        "front_arm": [(68, 54), (85, 82), (101, 107)],
        "front_fist": (106.5, 114),
    },
    "high": {
        "head": (56, 22),
        "jacket": [(44, 43), (49, 36), (65, 36), (70, 42), (71, 63), (70, 97), (45, 97),
                   (43, 64)],
        "belt": 85,
        "back_leg": [(51, 93), (43, 122), (38, 145)],
        "back_foot": (31, 48),
        "front_leg": [(64, 93), (76, 120), (80, 145)],
        "front_foot": (74, 93),
        "back_arm": [(50, 44), (60, 64), (71, 48)],
        "back_fist": (73, 42),
        "back_arm_in_front": True,
        "front_arm": [(64, 42), (83, 26), (100, 14)],
        "front_fist": (106, 10),
    },
}


def _foot(pen, ankle, heel_x, toe_x, skin):
    ax, ay = ankle
    floor = CELL_H
    pen.poly([(ax - 5, ay), (ax + 4, ay), (toe_x - 4, floor - 7), (toe_x, floor - 3),
              (toe_x - 1, floor), (heel_x, floor), (heel_x - 1, floor - 4)], skin)


def _leg(pen, points, foot, cloth):
    hip, knee, ankle = points
    _foot(pen, ankle, foot[0], foot[1], SKIN)
    pen.limb([hip, knee, ankle], [THIGH_W, SHIN_W], cloth)
    # the trouser hem, flared a little over the ankle
    ax, ay = ankle
    pen.poly([(ax - 8, ay - 3), (ax + 8, ay - 3), (ax + 9, ay + 5), (ax - 9, ay + 5)], cloth)


def _fist(pen, centre, skin):
    x, y = centre
    pen.circle(centre, FIST_R, skin)
    pen.stroke([(x + 2.5, y - 3.5), (x + 2.5, y + 3.5)], 1.0, SKIN_SHADE)


def _arm(pen, points, fist, cloth):
    pen.limb(points, [UPPER_ARM_W, FOREARM_W], cloth)
    _fist(pen, fist, SKIN)


def _jacket(pen, pose):
    outline = pose["jacket"]
    pen.poly(outline, GI)
    xs = [p[0] for p in outline]
    back = min(xs)
    belt = pose["belt"]
    # the lapel, crossing the chest from the collar down to the belt
    neck_x = (outline[1][0] + outline[2][0]) / 2
    top = outline[1][1]
    pen.stroke([(neck_x - 4, top + 1), (neck_x + 3, top + 14), (neck_x + 10, belt)], 1.3, INK)
    pen.stroke([(neck_x + 5, top + 1), (neck_x + 3, top + 14)], 1.1, INK)
    # the belt, its knot at the front and two tails
    front = max(xs) - 1
    pen.poly([(back - 0.5, belt), (front + 0.8, belt), (front + 0.8, belt + 6),
              (back - 0.5, belt + 6)], BELT)
    kx = front - 6
    pen.poly([(kx - 1, belt + 4), (kx + 2, belt + 4), (kx + 6, belt + 17), (kx + 2, belt + 18)],
             BELT)
    pen.poly([(kx + 1, belt + 4), (kx + 4, belt + 3), (kx + 11, belt + 14), (kx + 8, belt + 16)],
             BELT)
    pen.circle((kx + 1, belt + 3), 3.0, BELT)


def _head(pen, centre):
    cx, cy = centre
    r = HEAD_R
    # headband tails, streaming back
    pen.poly([(cx - 8, cy - 7), (cx - 24, cy - 4), (cx - 26, cy + 1), (cx - 9, cy - 2)], BAND)
    pen.poly([(cx - 8, cy - 5), (cx - 20, cy + 5), (cx - 18, cy + 10), (cx - 7, cy - 1)],
             BAND_SHADE)
    pen.circle((cx - 1, cy + 10), 4.5, SKIN)  # neck
    pen.circle(centre, r, SKIN)
    # short spiky hair over the top and back of the head
    pen.poly([(cx - r - 0.8, cy + 4), (cx - r - 3, cy - 3), (cx - r + 0.5, cy - 6),
              (cx - r - 0.5, cy - 11), (cx - 5, cy - r - 0.5), (cx - 2, cy - r - 4.5),
              (cx + 2, cy - r - 1), (cx + 7, cy - r - 2.5), (cx + 7, cy - r + 2),
              (cx + r + 1.5, cy - 6), (cx + 4, cy - 5), (cx - 5, cy - 4), (cx - 5, cy + 4)],
             HAIR)
    # headband across the forehead
    pen.poly([(cx - r + 0.3, cy - 7.5), (cx + r - 0.6, cy - 6.2), (cx + r - 0.3, cy - 2.8),
              (cx - r + 0.8, cy - 4)], BAND)
    # eye, brow and mouth, looking ahead
    pen.ellipse((cx + 6.5, cy + 1.5), 1.5, 2.2, INK, outline=False)
    pen.stroke([(cx + 3.5, cy - 1.2), (cx + 9.5, cy - 0.2)], 1.3, INK)
    pen.stroke([(cx + 6, cy + 7.5), (cx + 10, cy + 7)], 1.1, INK)


def draw_fighter(pen, guard):
    """Draws one guard facing right (the pen may mirror it)."""
    pose = POSES[guard]
    _leg(pen, pose["back_leg"], pose["back_foot"], GI_SHADE)
    _leg(pen, pose["front_leg"], pose["front_foot"], GI)
    if not pose["back_arm_in_front"]:
        _arm(pen, pose["back_arm"], pose["back_fist"], GI_SHADE)
    _jacket(pen, pose)
    _head(pen, pose["head"])
    if pose["back_arm_in_front"]:
        _arm(pen, pose["back_arm"], pose["back_fist"], GI_SHADE)
    _arm(pen, pose["front_arm"], pose["front_fist"], GI)


def draw_cell(guard, facing_left):
    image = new_canvas(CELL_W, CELL_H, SUPERSAMPLE)
    pen = Pen(image, SUPERSAMPLE, mirror_width=CELL_W if facing_left else None, ink=INK)
    draw_fighter(pen, guard)
    return finish_sprite(image, SUPERSAMPLE)


def make_sheet():
    """360 x 320: columns middle, low, high; row 0 faces right, row 1 faces left."""
    sheet = Image.new("RGBA", (CELL_W * 3, CELL_H * 2), (0, 0, 0, 0))
    for column, guard in enumerate(SHEET_COLUMNS):
        right = draw_cell(guard, facing_left=False)
        sheet.paste(right, (column * CELL_W, 0))
        sheet.paste(right.transpose(Image.Transpose.FLIP_LEFT_RIGHT),
                    (column * CELL_W, CELL_H))
    return sheet


def draw_fallen(pen):
    """Knocked out on his back, head to the left; the floor is y 29.5, and nothing may
    reach below it (the picture ends at y 32)."""
    thigh, shin, arm = THIGH_W - 4, SHIN_W - 4, UPPER_ARM_W - 4
    # the leg that lies flat, then the one with its knee up
    pen.limb([(80, 21.5), (110, 21.5), (133, 21.5)], [thigh, shin], GI_SHADE)
    pen.poly([(133, 16), (140, 11), (145, 12), (144, 19), (140, 28.5), (134, 28.5)], SKIN)
    pen.limb([(78, 17), (104, 9), (125, 18)], [thigh, shin], GI)
    pen.poly([(125, 13), (132, 5), (138, 4), (138, 11), (132, 23), (125, 24)], SKIN)
    # the arm on the floor, behind the body
    pen.limb([(34, 23), (48, 23.8), (61, 23.8)], [arm, arm - 1], GI_SHADE)
    pen.circle((65, 24), FIST_R - 2.3, SKIN)
    # jacket and belt
    pen.poly([(25, 12), (34, 10), (72, 11), (84, 14), (85, 28.3), (26, 28.3), (22, 21)], GI)
    pen.stroke([(30, 18), (48, 14), (70, 16)], 1.3, INK)
    pen.poly([(70, 10.5), (76, 10.5), (76, 28.3), (70, 28.3)], BELT)
    pen.poly([(72, 11), (78, 2), (81, 4), (75, 12)], BELT)
    pen.poly([(74, 11), (86, 5), (87, 8), (76, 13)], BELT)
    # the arm flung up over the chest
    pen.limb([(34, 12), (46, 6.5), (58, 7.5)], [arm, arm - 1], GI)
    pen.circle((62.5, 7.5), FIST_R - 2, SKIN)
    # head: face up, crown to the left, the headband slipped down over the brow
    cx, cy, r = 14.5, 17.0, HEAD_R - 0.5
    pen.poly([(1, 26.5), (9, 23), (13, 28), (5, 28.8)], BAND)
    pen.circle((cx, cy), r, SKIN)
    pen.poly([(cx - r - 0.8, cy + 3), (cx - r - 3.5, cy - 1), (cx - r - 1, cy - 4),
              (cx - r - 2.5, cy - 9), (cx - 6, cy - 9), (cx - 5.5, cy - r - 1.5),
              (cx - 3, cy - 7), (cx - 3.5, cy + 7), (cx - 7, cy + r - 1)], HAIR)
    pen.poly([(cx - 3.5, cy - r + 1.2), (cx + 0.5, cy - r + 0.6), (cx + 0.5, cy + r - 0.6),
              (cx - 3.5, cy + r - 1.2)], BAND)
    # a crossed-out eye and an open mouth, in profile looking up: out cold
    ex, ey = cx + 3.5, cy - 4.5
    pen.stroke([(ex - 2, ey - 2), (ex + 2, ey + 2)], 1.1, INK)
    pen.stroke([(ex - 2, ey + 2), (ex + 2, ey - 2)], 1.1, INK)
    pen.ellipse((cx + 8.5, cy - 2.5), 1.7, 2.1, INK, outline=False)


def make_die():
    image = new_canvas(DIE_W, DIE_H, SUPERSAMPLE)
    pen = Pen(image, SUPERSAMPLE, ink=INK)
    draw_fallen(pen)
    return finish_sprite(image, SUPERSAMPLE)
