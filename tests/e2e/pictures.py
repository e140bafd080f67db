"""What the screen should show, worked out from the media files themselves, and how far a
screenshot is from it."""

import os

import numpy
from PIL import Image

import settings

WINDOW = (640, 480)
# Pixels whose colour is off by more than this (on some channel) count as different; it
# absorbs the filtering of a texture drawn at its own size.
CHANNEL_TOLERANCE = 24
ALPHA_DRAWN = 128  # the game draws texels whose alpha is above one half


def media(path):
    return os.path.join(settings.medias, path)


def window_picture(path):
    """A picture stretched over the whole window, as an array of 480 by 640 RGB."""
    picture = Image.open(media(path)).convert("RGB")
    if picture.size != WINDOW:
        picture = picture.resize(WINDOW, Image.BILINEAR)
    return numpy.asarray(picture, dtype=numpy.int16)


def with_sprite(background, sheet_path, cell, at):
    """background with one cell of the sheet in the media file sheet_path drawn on it (see
    with_cell)."""
    sheet = numpy.asarray(Image.open(media(sheet_path)).convert("RGBA"))
    return with_cell(background, sheet, cell, at)


def with_cell(background, sheet, cell, at):
    """background with one cell (x, y, w, h) of a sheet (an RGBA array) drawn at `at`
    (x, y) at its own size, only where the cell is opaque enough to be drawn."""
    x, y, w, h = cell
    piece = sheet[y:y + h, x:x + w].astype(numpy.int16)
    drawn = piece[:, :, 3] >= ALPHA_DRAWN
    scene = background.copy()
    left, top = at
    target = scene[top:top + h, left:left + w]
    target[drawn] = piece[:, :, :3][drawn]
    return scene


def as_array(screenshot):
    return numpy.asarray(screenshot.convert("RGB"), dtype=numpy.int16)


def different_fraction(shown, expected, box=None):
    """The share of the pixels of box (left, top, right, bottom; the whole window when
    None) whose colour differs between the two arrays."""
    if box is not None:
        left, top, right, bottom = box
        shown = shown[top:bottom, left:right]
        expected = expected[top:bottom, left:right]
    return float(different_pixels(shown, expected).mean())


def different_pixels(shown, expected):
    """A mask of the pixels whose colour differs between the two arrays."""
    return numpy.abs(shown - expected).max(axis=2) > CHANNEL_TOLERANCE
