"""What the window should show when one picture is replaced by another that looks a given
way (an RGBA array), everything else being the committed Medias."""

import functools

import numpy
from PIL import Image

import pictures
import scenes
from pictures import as_array, different_fraction, with_cell

FIGHTER_CELL = (0, 0) + scenes.CELL  # standing, facing right: how every game begins
DEATH_CELL = (0, 0, 156, 32)


def window_of(looks):
    """A picture stretched over the whole window, as the title and background are."""
    picture = Image.fromarray(looks[:, :, :3])
    if picture.size != pictures.WINDOW:
        picture = picture.resize(pictures.WINDOW, Image.BILINEAR)
    return numpy.asarray(picture, dtype=numpy.int16)


@functools.lru_cache(maxsize=None)
def committed(path):
    return numpy.asarray(Image.open(pictures.media(path)).convert("RGBA"))


def shows_title(shot, looks):
    return different_fraction(as_array(shot), window_of(looks)) <= scenes.MOSTLY_SAME


def shows_playfield(shot, background, sheet):
    """The background over the sky, and the fighter standing on it in his place."""
    expected = with_cell(background, sheet, FIGHTER_CELL, scenes.FIGHTER_AT)
    shown = as_array(shot)
    return (different_fraction(shown, expected, scenes.FIGHTER_BOX) <= scenes.MOSTLY_SAME and
            different_fraction(shown, background, scenes.SKY_BOX) <= scenes.MOSTLY_SAME)


def shows_background(shot, looks):
    return shows_playfield(shot, window_of(looks), committed(scenes.SHEET))


def shows_fighter(shot, looks):
    return shows_playfield(shot, scenes.background(), looks)


def shows_death(shot, looks):
    expected = with_cell(scenes.background(), looks, DEATH_CELL, scenes.DEATH_AT)
    return scenes.shows_death(shot, expected)
