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


def mean_difference(shot, picture):
    """How far two pictures of the same size are apart: the mean absolute difference of
    their red, green and blue (0..255; an alpha channel is left out)."""
    a = numpy.asarray(shot, dtype=numpy.float64)[..., :3]
    b = numpy.asarray(picture, dtype=numpy.float64)[..., :3]
    return float(numpy.abs(a - b).mean())
