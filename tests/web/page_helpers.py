"""What the page's tests share: where the built page and the media are, the game's caption
and timings, the pictures the game paints (to tell on a screenshot what it shows), and the
steps every test takes (a fresh page up to its title, a build of one's own)."""

import json
import os
import re
import struct
import shutil
import subprocess
import time
import unittest

import numpy
from PIL import Image

from browser import Browser
from static_host import StaticHost
from support.screenshots import free_columns, mean_difference
from support.waiting import wait_for

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PAGE = os.path.abspath(os.environ.get("ZORVAN_WEB_DIR", os.path.join(ROOT, "build-web")))
MEDIAS = os.path.join(ROOT, "Medias")
PAGE_FILES = ("index.html", "page.js", "page.css", "sw.js", "zorvan.js", "zorvan.wasm",
              "medias.data")

CAPTION = re.compile(r"^Zorvan ; FPS : (-?\d+) ; Score : (-?\d+)$")
STRETCH_IN_SECONDS = 0.87  # 65 frames at 75 per second
TITLE_LOOK_SECONDS = 0.3  # three of the title's looks at the keyboard
# Past those, for the end panel of a game that a key pressed earlier would have ended.
END_SHOWS_SECONDS = 0.3
# The title screen looks at the keyboard ten times a second: a press held this long is seen.
HOLD_SECONDS = 0.4
START_SECONDS = 20  # a loaded two-core machine compiles the module slowly
# For a held key to start a game: the title's 65 frames of stretch-in, which read no key,
# then a look at the keyboard. A hang guard: a busy machine makes the frames late.
KEY_SECONDS = 15
# For the game's media (1.3 MB from the local host, unpacked by the page), on a machine
# whose every core is busy: a hang guard.
MEDIA_SECONDS = 60
# Mean difference per channel (0..255) under which two pictures count as the same.
SAME_PICTURE = 6.0

FIGHTER = (260, 300, 120, 160)  # x, y, width, height of his cell on the screen
DEATH = (255, 435, 156, 32)
BALL_TOP = 276  # no ball rises above it (its floor line 420 less the highest hop, 144)
# A pixel whose colour is off by more than this on some channel shows something; it
# absorbs the filtering of a texture drawn at its own size.
CHANNEL_TOLERANCE = 24
BALL_EDGE = 2  # columns on either side of a ball's that its filtered edge may touch
# Of the death picture's columns, those that must be free of balls to tell it: enough
# that the feet of a fighter still standing there differ.
DEATH_COLUMNS_SEEN = 0.5
GUARD_COLUMNS = {"middle": 0, "low": 1, "high": 2}  # the sheet's columns
FACING_ROWS = {"right": 0, "left": 1}  # the sheet's rows


# The page's scripts have run (page.js hands the game its module last), long before the
# document has loaded.
SCRIPTS_RAN = "typeof Module !== 'undefined'"


def require_built_page(folder=PAGE):
    for name in PAGE_FILES:
        if not os.path.exists(os.path.join(folder, name)):
            raise unittest.SkipTest("no %s in %s: run ./build.sh web" % (name, folder))


def picture(path):
    return numpy.asarray(Image.open(path).convert("RGBA"), dtype=numpy.float64)


def medias_picture(name):
    return picture(os.path.join(MEDIAS, name))


def difference(a, b):
    return mean_difference(numpy.asarray(a, dtype=numpy.float64), b)


def region(image, box):
    x, y, w, h = box
    return numpy.asarray(image, dtype=numpy.float64)[y:y + h, x:x + w, :3]


def over_background(sprite, box):
    """What the game paints: the sprite's pixels whose alpha passes the test (> 0.5) over
    the background."""
    x, y, w, h = box
    ground = medias_picture("Backgrounds/Background.png")[y:y + h, x:x + w, :3]
    shown = sprite[..., 3:4] > 127.5
    return numpy.where(shown, sprite[..., :3], ground)


def fighter_cell(guard, facing="right"):
    """The fighter's cell of the sheet for a guard and a facing, as the game paints it."""
    sheet = medias_picture("Sprites/Zozidizi.png")
    x, y, w, h = FIGHTER
    column, row = GUARD_COLUMNS[guard], FACING_ROWS[facing]
    return over_background(sheet[row * h:(row + 1) * h, column * w:(column + 1) * w], FIGHTER)


def shown_pose(canvas):
    """The (guard, facing) whose cell the fighter's place on the screen is closest to,
    and how close each was."""
    shown = region(canvas, FIGHTER)
    distances = {(guard, facing): difference(shown, fighter_cell(guard, facing))
                 for guard in GUARD_COLUMNS for facing in FACING_ROWS}
    return min(distances, key=distances.get), distances


def fighter_lies_dead(canvas):
    """The death picture where he stood, and nobody standing above it. The ball that
    killed him rolls on over it for a while (on a busy machine, which slows the frames,
    for the whole death), so the columns balls cover are left out: those where anything
    shows above the death picture, where the death scene has only the playfield, from the
    top of a ball's highest hop down."""
    x, y, w, h = DEATH
    seen = free_columns(region(canvas, (x, BALL_TOP, w, y - BALL_TOP)),
                        medias_picture("Backgrounds/Background.png")[BALL_TOP:y, x:x + w],
                        CHANNEL_TOLERANCE, BALL_EDGE)
    if seen.mean() < DEATH_COLUMNS_SEEN:
        return False
    dead = over_background(medias_picture("Sprites/Die.png"), DEATH)
    return difference(region(canvas, DEATH)[:, seen], dead[:, seen]) < SAME_PICTURE


def overlap(a, b):
    """Whether two boxes (left, top, right, bottom) share some of their area."""
    return min(a[2], b[2]) > max(a[0], b[0]) and min(a[3], b[3]) > max(a[1], b[1])


class Lost(Exception):
    """The game ended before the test had seen what it waited for."""


def wait_for_pose(browser, guard, facing, seconds):
    """Waits until the fighter shows that pose; a ball crossing him may hide it for a
    moment, so the best match among his cells decides. Lost when the game ends."""
    seen = {}

    def shows():
        if not CAPTION.match(browser.title()):
            raise Lost()
        canvas = browser.canvas()
        if fighter_lies_dead(canvas):
            raise Lost()
        pose, distances = shown_pose(canvas)
        seen.update(distances)
        return pose == (guard, facing)
    wait_for(shows, seconds, lambda: "the %s guard facing %s; the closest cells: %s" % (
        guard, facing, sorted(seen.items(), key=lambda item: item[1])[:3]))


def shows_title_picture(canvas):
    return difference(canvas, medias_picture("Backgrounds/zorvan.png")) < SAME_PICTURE


def wait_whole_title(browser):
    """Waits until the title picture has stretched in (65 frames, which a busy machine
    makes slower than their 0.87 s), then a little more: the title's wait looks at the
    keyboard from then on."""
    browser.wait_for("the whole title picture", lambda: shows_title_picture(browser.canvas()),
                     KEY_SECONDS)
    time.sleep(TITLE_LOOK_SECONDS)


def open_title(browser, url, wait_for_stretch_in=True):
    """Opens the page and waits for the game's title screen, its picture stretched in."""
    browser.open(url)
    browser.wait_for("the title screen", lambda: browser.evaluate(
        "typeof Module !== 'undefined' && Module.calledRun === true"), START_SECONDS)
    browser.wait_for("the caption of the title", lambda: browser.title() == "Zorvan", 5)
    if wait_for_stretch_in:
        wait_whole_title(browser)


def game_medias_loaded(browser):
    return browser.evaluate(
        "document.getElementById('media-progress').getAttribute('aria-valuenow') === '100'")


# The notice as the screen shows it (screen readers have words of their own for it).
NOTICE = "((document.querySelector('#notice > [aria-hidden]') || {}).textContent || '')"


def notice(browser):
    return browser.evaluate(NOTICE)


def end_panel_shown(browser):
    return browser.evaluate("document.getElementById('ended').classList.contains('shown')")


def media_contents(folder=PAGE):
    """The media file's table of contents (web/package_medias.py): {path: (where it
    starts, its size, what it is for, the head a game waits for)}, and where the file's
    title part ends."""
    with open(os.path.join(folder, "medias.data"), "rb") as f:
        length, = struct.unpack("<I", f.read(4))
        contents = json.loads(f.read(length))
    at = 4 + length
    files = {}
    title_end = at
    for entry in contents["files"]:
        files[entry["path"]] = (at, entry["size"], entry["for"], entry.get("head", 0))
        at += entry["size"]
        if entry["for"] == "title":
            title_end = at
    return files, title_end


def copy_of_page(folder, medias=MEDIAS):
    """A build of the page of one's own in folder, its media packed from medias, stamped
    as the build does; returns its build id."""
    shutil.copytree(PAGE, folder, ignore=shutil.ignore_patterns("medias*", "sw.js"))
    subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "web/package_medias.py"), medias,
                    folder], check=True)
    return restamp(folder)


def restamp(folder):
    """Names the build in folder anew after its files changed, as web/build.sh does."""
    return subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "web/stamp_build.py"),
                           os.path.join(ROOT, "web/index.html"), os.path.join(ROOT, "web/sw.js"),
                           folder], check=True, capture_output=True, text=True).stdout.strip()


class PageTestCase(unittest.TestCase):
    """A test class on the built page, served by a static host of its own to a Chromium of
    its own, which runs `probe` (a script, or None) in every document before the page's."""
    probe = None

    @classmethod
    def setUpClass(cls):
        require_built_page()
        cls.host = StaticHost(PAGE)
        cls.browser = Browser()
        if cls.probe is not None:
            cls.browser.call("Page.addScriptToEvaluateOnNewDocument", source=cls.probe)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.host.close()
