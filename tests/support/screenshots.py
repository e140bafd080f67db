"""Screenshots of an Xvfb, as RGB pictures (Pillow), and what a test does with them.

Two ways, which see different things: grab() reads a box of the screen as the player sees
it (whatever lies over the window shows too), grab_window() reads one window's own
contents with xwd, as the Windows tests under Wine do."""

import io
import os
import subprocess
import tempfile

import numpy
from PIL import Image, ImageGrab

CONVERT = "/usr/bin/convert"  # ImageMagick's, from Debian: reads the xwd dump
GRAB_SECONDS = 20  # for xwd, then convert, on a busy machine


def grab(display, box):
    """A box (left, top, right, bottom) of the screen of display (an xdisplay.Xvfb)."""
    return ImageGrab.grab(bbox=box, xdisplay=display.name).convert("RGB")


def grab_window(display, window):
    """The contents of one window of display, at the window's size."""
    dump = subprocess.run(["xwd", "-silent", "-display", display.name, "-id", str(window)],
                          stdin=subprocess.DEVNULL, capture_output=True, check=True,
                          timeout=GRAB_SECONDS)
    png = subprocess.run([CONVERT, "xwd:-", "png:-"], input=dump.stdout, capture_output=True,
                         check=True, timeout=GRAB_SECONDS)
    return Image.open(io.BytesIO(png.stdout)).convert("RGB")


def keep(picture, prefix="zorvan-test-"):
    """Saves picture into a new folder that outlives the test and returns its path, for a
    failure's message: the last screenshot a test looked at."""
    path = os.path.join(tempfile.mkdtemp(prefix=prefix), "screen.png")
    picture.save(path)
    return path


def free_columns(shown, expected, tolerance, edge):
    """Of a strip of the screen, as shown and as it would be with nothing over it (arrays
    of rows by columns by RGB), the columns that nothing covers: a column where a pixel is
    off by more than tolerance on some channel is covered, and so are the `edge` columns on
    either side of it, which a moving sprite's filtered edge may touch. A boolean array, a
    value a column."""
    difference = numpy.abs(numpy.asarray(shown, dtype=numpy.int32)[..., :3] -
                           numpy.asarray(expected, dtype=numpy.int32)[..., :3])
    something = (difference.max(axis=2) > tolerance).any(axis=0)
    covered = something.copy()
    for shift in range(1, edge + 1):
        covered[shift:] |= something[:-shift]
        covered[:-shift] |= something[shift:]
    return ~covered


def mean_difference(shot, picture):
    """How far two pictures of the same size are apart: the mean absolute difference of
    their red, green and blue (0..255; an alpha channel is left out)."""
    a = numpy.asarray(shot, dtype=numpy.float64)[..., :3]
    b = numpy.asarray(picture, dtype=numpy.float64)[..., :3]
    return float(numpy.abs(a - b).mean())
