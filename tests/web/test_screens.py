"""The page on every screen: phones held either way, a tablet and a desktop, in headless
chromium with device emulation. The picture must be whole, at 4:3 and as large as the
screen allows, with nothing to scroll; the touch controls only on touch screens, large
enough for a thumb and never over the picture; a rotation followed. Run by
tests/web/run.sh; ZORVAN_WEB_SHOTS names a folder to keep each screen's screenshot in."""

import os
import time
import unittest

from browser import Browser
from page_helpers import PAGE, open_title, require_built_page, shows_title_picture
from static_host import StaticHost

# name, CSS width and height, pixel ratio, touch screen, the least picture width that
# fits there (the layout's own figure for each)
SCREENS = [
    ("phone portrait", 390, 844, 3, True, 388),
    ("phone landscape", 844, 390, 3, True, 520),
    ("tablet", 1024, 768, 1, True, 700),
    ("desktop", 1920, 1080, 1, False, 1360),
]
CONTROLS = {"Turn left": "ArrowLeft", "Turn right": "ArrowRight", "High guard": "ArrowUp",
            "Low guard": "ArrowDown", "Leave": "Escape"}
THUMB = 48  # CSS pixels: the least side of a control

# Every box the page shows, and what a scroll attempt moved.
MEASURE = """(() => {
  const box = (e) => { const r = e.getBoundingClientRect();
                       return [r.left, r.top, r.right, r.bottom]; };
  const shown = (e) => getComputedStyle(e).display !== 'none' && e.offsetParent !== null &&
                       !e.hidden;
  const controls = {};
  for (const e of document.querySelectorAll('[aria-label]')) {
    if (e.id === 'canvas' || e.id === 'progress') continue;
    controls[e.getAttribute('aria-label')] = {box: box(e), shown: shown(e),
      key: e.dataset.key || null, touchAction: getComputedStyle(e).touchAction};
  }
  window.scrollTo(500, 500);
  document.getElementById('page').scrollTo && document.getElementById('page').scrollTo(500, 500);
  const body = getComputedStyle(document.body);
  return {
    viewport: [innerWidth, innerHeight],
    scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight,
             scrollX, scrollY],
    picture: box(document.getElementById('canvas')),
    controls: controls,
    notice: document.getElementById('notice').textContent,
    fullscreenShown: shown(document.getElementById('fullscreen')),
    bodyTouchAction: body.touchAction, userSelect: body.userSelect,
    overscroll: body.overscrollBehaviorY,
  };
})()"""


def overlap(a, b):
    return min(a[2], b[2]) > max(a[0], b[0]) and min(a[3], b[3]) > max(a[1], b[1])


class ScreensTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_built_page()
        cls.host = StaticHost(PAGE)
        cls.browser = Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.host.close()

    def keep_screenshot(self, name):
        folder = os.environ.get("ZORVAN_WEB_SHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            self.browser.screenshot().save(os.path.join(folder, name.replace(" ", "-") + ".png"))

    def check_screen(self, name, width, height, touch, least_width):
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
        self.assertTrue(shows_title_picture(self.browser.canvas()), "the title, whole")

        controls = page["controls"]
        self.assertLessEqual(set(CONTROLS), set(controls))
        for label, key in CONTROLS.items():
            control = controls[label]
            self.assertEqual(control["key"], key)
            self.assertEqual(control["shown"], touch, "%s shown on a %s" % (label, name))
        self.assertTrue(page["fullscreenShown"])
        shown = {label: c["box"] for label, c in controls.items() if c["shown"]}
        for label, (l, t, r, b) in shown.items():
            self.assertFalse(overlap(picture, (l, t, r, b)), "%s over the picture" % label)
            self.assertTrue(l >= 0 and t >= 0 and r <= width and b <= height,
                            "%s off the screen: %s" % (label, (l, t, r, b)))
            self.assertGreaterEqual(min(r - l, b - t), THUMB, "%s too small" % label)
            for other, box in shown.items():
                if other != label:
                    self.assertFalse(overlap(box, (l, t, r, b)), "%s over %s" % (label, other))
        for label in CONTROLS if touch else ():
            self.assertEqual(controls[label]["touchAction"], "none")
        if touch:
            self.assertEqual(page["notice"], "Tap to play")
        else:
            self.assertIn(page["notice"], ("Click or press a key to turn the sound on.",
                                           "RETURN: play. Arrows: turn and guard. ESC: leave."))

    def test_the_page_fits_every_screen(self):
        b = self.browser
        for name, width, height, ratio, touch, least_width in SCREENS:
            with self.subTest(screen=name):
                b.emulate(width, height, ratio, touch)
                open_title(b, self.host.url)
                self.check_screen(name, width, height, touch, least_width)
                self.keep_screenshot(name)

    def test_a_rotation_and_a_resize_are_followed(self):
        b = self.browser
        b.emulate(390, 844, 3, True)
        open_title(b, self.host.url)
        for name, width, height, ratio, touch, least_width in SCREENS[1::-1]:
            b.emulate(width, height, ratio, touch)
            time.sleep(0.3)
            self.check_screen(name, width, height, touch, least_width)
        b.emulate(800, 600, 1, False)
        time.sleep(0.3)
        picture = b.evaluate(MEASURE)["picture"]
        # The bar under the picture takes 56 of the 600: 544 high, 725 wide.
        self.assertAlmostEqual(picture[2] - picture[0], 725, delta=4)

    def test_full_screen_and_back(self):
        b = self.browser
        for name, width, height, ratio, touch, least_width in (SCREENS[1], SCREENS[3]):
            with self.subTest(screen=name):
                b.emulate(width, height, ratio, touch)
                open_title(b, self.host.url)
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
                    self.check_screen(name, width, height, touch, least_width)

    def test_a_double_tap_does_not_zoom(self):
        b = self.browser
        b.emulate(390, 844, 3, True)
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
