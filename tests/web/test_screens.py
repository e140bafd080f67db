"""The page on every screen: phones held either way, a tablet and a desktop, in headless
chromium with device emulation. The picture must be whole, at 4:3 and as large as the
screen allows (held sideways, at least 90 % of the screen's height), with nothing to
scroll; the score and the notice on one line each, beside the picture and readable; the
touch controls only on touch screens, large enough for a thumb, outlined at 3:1 or more
and never over the picture; an upright phone's room used; a rotation followed; on the
title and in a game. Run by tests/web/run.sh; ZORVAN_WEB_SHOTS names a folder to keep
each screen's screenshot in."""

import os
import time
import unittest

import numpy

from page_helpers import (CAPTION, PageTestCase, game_medias_loaded, open_title, overlap,
                          shows_title_picture)

# name, CSS width and height, pixel ratio, touch screen, the least picture width that
# fits there (the layout's own figure for each)
SCREENS = [
    ("phone portrait", 390, 844, 3, True, 388),
    ("phone landscape", 844, 390, 3, True, 480),
    ("small phone portrait", 360, 640, 3, True, 360),
    ("small phone landscape", 640, 360, 3, True, 440),
    ("tablet", 1024, 768, 1, True, 928),
    ("desktop", 1920, 1080, 1, False, 1364),
]
PHONE_PORTRAIT, PHONE_LANDSCAPE, DESKTOP = SCREENS[0], SCREENS[1], SCREENS[5]
ARROWS = {"Turn left": "ArrowLeft", "Turn right": "ArrowRight", "High guard": "ArrowUp",
          "Low guard": "ArrowDown"}
THUMB = 48  # CSS pixels: the least side of a control
SIDEWAYS_SHARE = 0.9  # of the screen's height, for the picture of a screen held sideways
OUTLINE_CONTRAST = 3.0
EMPTY_BAND = 64  # CSS pixels: the most an upright phone may leave empty between its parts
BEST = "1234"  # a best score kept by the browser: shown on every screen
TEXT_PIXELS = 20  # device pixels of the score's light type, at the least

# A best score kept from before, in every document of the host.
PROBE = "try { localStorage.setItem('zorvan.best', '%s'); } catch (e) {}" % BEST

# Every box the page shows, and what a scroll attempt moved.
MEASURE = """(() => {
  const box = (e) => { const r = e.getBoundingClientRect();
                       return [r.left, r.top, r.right, r.bottom]; };
  const shown = (e) => getComputedStyle(e).display !== 'none' && e.offsetParent !== null &&
                       !e.hidden && getComputedStyle(e).visibility === 'visible';
  const colour = (text) => text.match(/[\\d.]+/g).map(Number);
  const controls = {};
  for (const e of document.querySelectorAll('button[aria-label]')) {
    const style = getComputedStyle(e);
    controls[e.getAttribute('aria-label')] = {box: box(e), shown: shown(e),
      key: e.dataset.key || null, touchAction: style.touchAction,
      outline: colour(style.borderTopColor), fill: colour(style.backgroundColor)};
  }
  window.scrollTo(500, 500);
  document.getElementById('page').scrollTo && document.getElementById('page').scrollTo(500, 500);
  const body = getComputedStyle(document.body);
  const text = (e) => { const shownText = e.querySelector('[aria-hidden]') || e;
    const style = getComputedStyle(e);
    return {box: box(e), text: shownText.textContent, lines: shownText.getClientRects().length,
            height: shownText.getBoundingClientRect().height,
            fontSize: parseFloat(style.fontSize), cut: e.scrollWidth > e.clientWidth + 0.5}; };
  return {
    viewport: [innerWidth, innerHeight],
    scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight,
             scrollX, scrollY],
    picture: box(document.getElementById('canvas')),
    bar: box(document.getElementById('bar')),
    controls: controls,
    notice: text(document.getElementById('notice')),
    score: text(document.getElementById('score')),
    background: colour(body.backgroundColor),
    bodyTouchAction: body.touchAction, userSelect: body.userSelect,
    overscroll: body.overscrollBehaviorY,
  };
})()"""


def luminance(rgb):
    channels = [c / 255 for c in rgb[:3]]
    linear = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]


def contrast(a, b):
    light, dark = sorted((luminance(a), luminance(b)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


def over(fill, ground):
    """A colour with alpha (r, g, b[, a]) as it shows over an opaque one."""
    alpha = fill[3] if len(fill) > 3 else 1
    return [alpha * f + (1 - alpha) * g for f, g in zip(fill[:3], ground[:3])]


def largest_empty_band(boxes, top, bottom):
    """The highest horizontal band between top and bottom that no box reaches into."""
    edges = sorted((t, b) for l, t, r, b in boxes)
    largest, reached = 0, top
    for t, b in edges:
        largest = max(largest, t - reached)
        reached = max(reached, b)
    return max(largest, bottom - reached)


class ScreensTest(PageTestCase):
    probe = PROBE

    def keep_screenshot(self, name):
        folder = os.environ.get("ZORVAN_WEB_SHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            self.browser.screenshot().save(os.path.join(folder, name.replace(" ", "-") + ".png"))

    def check_text_line(self, label, text, page, shot, ratio):
        """One line, whole, beside the picture, and there on the screenshot."""
        self.assertEqual(text["lines"], 1, "%s: %r" % (label, text["text"]))
        self.assertLessEqual(text["height"], 1.6 * text["fontSize"], "%s on one line" % label)
        self.assertFalse(text["cut"], "%s cut off: %r" % (label, text["text"]))
        self.assertGreaterEqual(text["fontSize"], 12, "%s too small to read" % label)
        self.assertFalse(overlap(page["picture"], text["box"]), "%s over the picture" % label)
        bar = page["bar"]
        self.assertTrue(text["box"][0] >= bar[0] - 1 and text["box"][2] <= bar[2] + 1,
                        "%s out of its bar: %s, %s" % (label, text["box"], bar))
        left, top, right, bottom = text["box"]
        width, height = page["viewport"]
        self.assertTrue(left >= 0 and top >= 0 and right <= width and bottom <= height,
                        "%s off the screen: %s" % (label, text["box"]))
        part = shot[int(top * ratio):int(bottom * ratio), int(left * ratio):int(right * ratio)]
        self.assertGreaterEqual(int((part.max(axis=2) > 160).sum()), TEXT_PIXELS,
                                "%s not drawn: %r" % (label, text["text"]))

    def check_screen(self, name, width, height, ratio, touch, least_width, in_game):
        page = self.browser.evaluate(MEASURE)
        self.assertEqual(page["viewport"], [width, height])
        # Nothing to scroll, and a scroll moves nothing.
        self.assertLessEqual(page["scroll"][0], width)
        self.assertLessEqual(page["scroll"][1], height)
        self.assertEqual(page["scroll"][2:], [0, 0])
        self.assertEqual(page["bodyTouchAction"], "none")
        self.assertEqual(page["userSelect"], "none")
        self.assertEqual(page["overscroll"], "none")

        left, top, right, bottom = picture = page["picture"]
        self.assertGreaterEqual(left, 0)
        self.assertGreaterEqual(top, 0)
        self.assertLessEqual(right, width)
        self.assertLessEqual(bottom, height)
        self.assertAlmostEqual((right - left) * 3, (bottom - top) * 4, delta=4)
        self.assertGreaterEqual(right - left, least_width, "the picture is smaller than fits")
        if touch and width > height:
            self.assertGreaterEqual(bottom - top, SIDEWAYS_SHARE * height,
                                    "the picture's share of a screen held sideways")
        if not in_game:
            self.assertTrue(shows_title_picture(self.browser.canvas()), "the title, whole")

        # The score as the caption has it in a game, the kept best always; the notice for
        # the moment and the player's input.
        score = self.browser.evaluate("document.getElementById('score').innerText")
        if in_game:
            # A ball may have been parried meanwhile.
            self.assertRegex(score, r"^Score \d+ \u00b7 Best %s$" % BEST)
        else:
            self.assertEqual(score, "Best " + BEST)
        shot = numpy.asarray(self.browser.screenshot(), dtype=numpy.float64)
        self.check_text_line("the score", page["score"], page, shot, ratio)
        self.check_text_line("the notice", page["notice"], page, shot, ratio)
        notice = page["notice"]["text"]
        if in_game:
            self.assertIn("Leave: back to the title" if touch else "ESC: back to the title",
                          notice)
        elif touch:
            self.assertEqual(notice, "Tap to play")
        else:
            self.assertIn("RETURN", notice)

        controls = page["controls"]
        for label, key in dict(ARROWS, Leave="Escape").items():
            self.assertEqual(controls[label]["key"], key)
        expected = dict.fromkeys(ARROWS, touch)
        expected.update({"Leave": touch and in_game, "Quit the game": touch and not in_game})
        for label, shown in expected.items():
            self.assertEqual(controls[label]["shown"], shown,
                             "%s shown on a %s (in a game: %s)" % (label, name, in_game))
        shown = {label: c["box"] for label, c in controls.items() if c["shown"]}
        self.assertTrue({"Full screen", "Exit full screen"} & set(shown), "no Full screen")
        for label, (l, t, r, b) in shown.items():
            self.assertFalse(overlap(picture, (l, t, r, b)), "%s over the picture" % label)
            self.assertFalse(overlap(page["bar"], (l, t, r, b)), "%s over the bar" % label)
            self.assertTrue(l >= 0 and t >= 0 and r <= width and b <= height,
                            "%s off the screen: %s" % (label, (l, t, r, b)))
            self.assertGreaterEqual(min(r - l, b - t), THUMB, "%s too small" % label)
            for other, box in shown.items():
                if other != label:
                    self.assertFalse(overlap(box, (l, t, r, b)), "%s over %s" % (label, other))
            control = controls[label]
            inside = over(control["fill"], page["background"])
            self.assertGreaterEqual(min(contrast(control["outline"], page["background"]),
                                        contrast(control["outline"], inside)),
                                    OUTLINE_CONTRAST, "the outline of %s" % label)
        for label in ARROWS if touch else ():
            self.assertEqual(controls[label]["touchAction"], "none")
        if touch and height > width:
            boxes = [picture, page["bar"]] + list(shown.values())
            self.assertLessEqual(largest_empty_band(boxes, 0, height), EMPTY_BAND,
                                 "room left empty on an upright phone")

    def start_a_game(self, touch):
        b = self.browser
        b.wait_for("the game's media", lambda: game_medias_loaded(b), 20)
        if touch:
            b.touch("touchStart", {1: b.centre("#canvas")})
            b.touch("touchEnd", {})
        else:
            b.key("Enter", True)
        b.wait_for("a game", lambda: CAPTION.match(b.title()), 10)
        if not touch:
            b.key("Enter", False)

    def test_the_page_fits_every_screen(self):
        b = self.browser
        for name, width, height, ratio, touch, least_width in SCREENS:
            with self.subTest(screen=name):
                b.emulate(width, height, ratio, touch)
                open_title(b, self.host.url)
                b.wait_for("the game's media", lambda: game_medias_loaded(b), 20)
                self.check_screen(name, width, height, ratio, touch, least_width, False)
                self.keep_screenshot(name)
                self.start_a_game(touch)
                self.check_screen(name, width, height, ratio, touch, least_width, True)
                self.keep_screenshot(name + " game")
                self.assertEqual([m for m in b.console if m[0] in ("error", "exception")], [],
                                 "errors of a normal load and game")

    def test_a_rotation_and_a_resize_are_followed(self):
        b = self.browser
        b.emulate(*PHONE_PORTRAIT[1:5])
        open_title(b, self.host.url)
        b.wait_for("the game's media", lambda: game_medias_loaded(b), 20)
        for name, width, height, ratio, touch, least_width in (PHONE_LANDSCAPE, PHONE_PORTRAIT):
            b.emulate(width, height, ratio, touch)
            time.sleep(0.3)
            self.check_screen(name, width, height, ratio, touch, least_width, False)
        b.emulate(800, 600, 1, False)
        time.sleep(0.3)
        picture = b.evaluate(MEASURE)["picture"]
        # The bar under the picture takes 56 of the 600: 544 high, 725 wide.
        self.assertAlmostEqual(picture[2] - picture[0], 725, delta=4)

    def test_full_screen_and_back(self):
        b = self.browser
        for name, width, height, ratio, touch, least_width in (PHONE_LANDSCAPE, DESKTOP):
            with self.subTest(screen=name):
                b.emulate(width, height, ratio, touch)
                open_title(b, self.host.url)
                b.wait_for("the game's media", lambda: game_medias_loaded(b), 20)
                for full, label in ((True, "Exit full screen"), (False, "Full screen")):
                    x, y = b.centre("#fullscreen")
                    if touch:
                        b.touch("touchStart", {1: (x, y)})
                        b.touch("touchEnd", {})
                    else:
                        for kind in ("mousePressed", "mouseReleased"):
                            b.call("Input.dispatchMouseEvent", type=kind, x=x, y=y,
                                   button="left", clickCount=1)
                    b.wait_for("full screen %s" % ("on" if full else "off"), lambda: b.evaluate(
                        "document.fullscreenElement === %s" %
                        ("document.documentElement" if full else "null")), 5)
                    b.wait_for("the button's label", lambda: b.evaluate(
                        "document.getElementById('fullscreen').getAttribute('aria-label')")
                        == label, 2)
                    self.check_screen(name, width, height, ratio, touch, least_width, False)

    def test_a_double_tap_does_not_zoom(self):
        b = self.browser
        b.emulate(*PHONE_PORTRAIT[1:5])
        open_title(b, self.host.url, wait_for_stretch_in=False)
        x, y = b.centre("#notice")
        for _ in range(2):
            b.touch("touchStart", {1: (x, y)})
            b.touch("touchEnd", {})
            time.sleep(0.08)
        time.sleep(0.5)
        self.assertEqual(b.evaluate("visualViewport.scale"), 1)


if __name__ == "__main__":
    unittest.main(verbosity=2)
