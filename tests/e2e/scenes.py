"""The pictures a player should see, and checks of a screenshot against them. The game's
layout: the fighter's 120 by 160 cell at (260, 300), the death picture at (255, 435), and
balls that never rise above y = 276 (their floor line 420 less the highest hop, 144)."""

import functools

import pictures
from pictures import CHANNEL_TOLERANCE, as_array, different_fraction, different_pixels
from support.screenshots import free_columns

FIGHTER_AT = (260, 300)
CELL = (120, 160)
FIGHTER_BOX = (260, 300, 380, 460)
DEATH_AT = (255, 435)
DEATH_BOX = (255, 435, 411, 467)
# Where the fighter stood, above the death picture: empty while he lies dead.
EMPTY_STAND_BOX = (260, 300, 380, 435)
SKY_BOX = (0, 0, 640, 276)  # no ball ever reaches it
BALL_ROWS = (276, 464)  # from the top of the highest hop to the floor line
BALL_PIXELS = 200  # of a 44 by 44 ball: enough of it has come in to be seen
# Columns on either side of a ball's that its filtered edge may still touch.
BALL_EDGE = 2
# Of the death picture's columns, those that must be free of balls to tell it: enough
# that the feet of a fighter still standing there differ.
DEATH_COLUMNS_SEEN = 0.5

# A ball that overlaps a box shows as several percent of it: screenshots with one are
# retaken rather than accepted.
MOSTLY_SAME = 0.02

# Cells of the fighter's sheet by (guard column, facing row).
MIDDLE, LOW, HIGH = 0, 1, 2
RIGHT, LEFT = 0, 1

TITLE_PICTURE = "Backgrounds/zorvan.png"
BACKGROUND = "Backgrounds/Background.png"
SHEET = "Sprites/Zozidizi.png"
DEATH_PICTURE = "Sprites/Die.png"


@functools.lru_cache(maxsize=None)
def title():
    return pictures.window_picture(TITLE_PICTURE)


@functools.lru_cache(maxsize=None)
def background():
    return pictures.window_picture(BACKGROUND)


@functools.lru_cache(maxsize=None)
def fighter(guard, facing):
    """The playfield with the fighter in one pose and no ball."""
    cell = (guard * CELL[0], facing * CELL[1]) + CELL
    return pictures.with_sprite(background(), SHEET, cell, FIGHTER_AT)


@functools.lru_cache(maxsize=None)
def death():
    return pictures.with_sprite(background(), DEATH_PICTURE, (0, 0, 156, 32), DEATH_AT)


def shows_title(shot):
    return different_fraction(as_array(shot), title()) <= MOSTLY_SAME


def shows_fighter(shot, guard, facing):
    shown = as_array(shot)
    return (different_fraction(shown, fighter(guard, facing), FIGHTER_BOX) <= MOSTLY_SAME and
            different_fraction(shown, background(), SKY_BOX) <= MOSTLY_SAME)


def shows_death(shot, expected=None):
    """The death picture where he stood, and nobody standing above it (expected: the
    whole death scene, death() unless given). The ball that
    killed him rolls on over it for a while (on a busy machine, which slows the frames,
    for the whole death), so the columns that balls cover are left out: they are those
    where something shows above the death picture, where the death scene has only the
    playfield, down to the death picture's top (a ball on the floor shows above it too)."""
    shown = as_array(shot)
    expected = death() if expected is None else expected
    left, top, right, bottom = DEATH_BOX
    seen = free_columns(shown[BALL_ROWS[0]:top, left:right],
                        expected[BALL_ROWS[0]:top, left:right], CHANNEL_TOLERANCE, BALL_EDGE)
    if seen.mean() < DEATH_COLUMNS_SEEN:
        return False
    differ = different_pixels(shown[top:bottom, left:right], expected[top:bottom, left:right])
    return float(differ[:, seen].mean()) <= MOSTLY_SAME


def shows_playfield(shot):
    """Any frame of a game, the death's too: the sky, which no ball reaches."""
    return different_fraction(as_array(shot), background(), SKY_BOX) <= MOSTLY_SAME


def ball_side(shot):
    """"left" or "right": the side of the fighter a ball is on, when one is away from him
    and far enough in to be seen; else None."""
    rows = different_pixels(as_array(shot), background())[BALL_ROWS[0]:BALL_ROWS[1]]
    left, _, right, _ = FIGHTER_BOX
    on_left, on_right = int(rows[:, :left].sum()), int(rows[:, right:].sum())
    if max(on_left, on_right) < BALL_PIXELS:
        return None
    return "left" if on_left > on_right else "right"


# Columns of the fighter and of the death picture, where a ball cannot be told apart.
FIGHTER_COLUMNS = (DEATH_BOX[0] - 4, DEATH_BOX[2] + 4)
BALL_COLUMN_PIXELS = 4  # a column that a ball crosses differs in more rows than this
# Runs of such columns closer than this are one ball whose picture matches the background
# here and there; a narrower run is no ball.
BALL_GAP = 12
BALL_RUN = 6


def balls_seen(shot):
    """How many balls the playfield shows away from the fighter: runs of columns that
    differ from the background in the balls' rows. Two balls that overlap count as one."""
    rows = different_pixels(as_array(shot), background())[BALL_ROWS[0]:BALL_ROWS[1]]
    columns = rows.sum(axis=0) > BALL_COLUMN_PIXELS
    columns[FIGHTER_COLUMNS[0]:FIGHTER_COLUMNS[1]] = False
    runs = []  # [first, last] columns
    for x in map(int, columns.nonzero()[0]):
        if runs and x - runs[-1][1] <= BALL_GAP:
            runs[-1][1] = x
        else:
            runs.append([x, x])
    return sum(1 for first, last in runs if last - first + 1 >= BALL_RUN)
