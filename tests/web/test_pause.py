"""A hidden page pauses the game: the page hidden as a player hides it (another tab
opened over it) for several seconds, in headless chromium. No frame may run while it is
hidden; shown again, the game goes on from the frame it stopped at, with the same score
and the balls where they were, the caption's frame counter and a death in progress
unmoved by the time it was away; the sound waits with it. Run by tests/web/run.sh."""

import base64
import io
import time
import unittest

import numpy
from PIL import Image

from browser import Browser
from page_helpers import (CAPTION, FIGHTER, HOLD_SECONDS, PAGE, STRETCH_IN_SECONDS,
                          fighter_lies_dead, medias_picture, open_title, require_built_page)
from static_host import StaticHost

HIDDEN_SECONDS = 6
DEATH_MILLISECONDS = 3000
LAUNCH_SECONDS = 1.5  # into a game: its first ball is on its way, not yet at the fighter
BALL_STEP = 2.2  # the fastest ball of a game's first ten seconds, in pixels per frame

# Before the page's scripts: the game sets its caption once a frame, after drawing it and
# before handing over to the browser, so each caption is a frame. Counted, with the
# frame itself read back from the canvas while the test asks for it: the last one drawn
# before the page was hidden, and the first one after it was shown.
PROBE = """
window.__frames = {count: 0, whileHidden: 0, grabbing: false, last: null, beforeHide: null,
                   afterShow: null, grabNext: false, captionsAfterShow: []};
(() => {
  const title = Object.getOwnPropertyDescriptor(Document.prototype, 'title');
  const grab = (caption) => {
    const gl = document.getElementById('canvas').getContext('webgl2');
    const pixels = new Uint8Array(640 * 480 * 4);
    gl.readPixels(0, 0, 640, 480, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    return {caption, pixels};
  };
  Object.defineProperty(Document.prototype, 'title', {
    configurable: true,
    get() { return title.get.call(this); },
    set(caption) {
      title.set.call(this, caption);
      const f = window.__frames;
      f.count++;
      if (document.visibilityState === 'hidden') f.whileHidden++;
      if (f.grabbing) f.last = grab(caption);
      if (f.grabNext) { f.afterShow = grab(caption); f.grabNext = false; }
      if (f.afterShow) f.captionsAfterShow.push(caption);
    },
  });
  document.addEventListener('visibilitychange', () => {
    const f = window.__frames;
    if (document.visibilityState === 'hidden') f.beforeHide = f.last;
    else f.grabNext = true;
  }, true);
  window.__frameAsPng = (frame) => {
    const canvas = document.createElement('canvas');
    canvas.width = 640;
    canvas.height = 480;
    const context = canvas.getContext('2d');
    const image = context.createImageData(640, 480);
    for (let y = 0; y < 480; y++)  // WebGL's rows run bottom up
      image.data.set(frame.pixels.subarray((479 - y) * 2560, (480 - y) * 2560), y * 2560);
    context.putImageData(image, 0, 0);
    return canvas.toDataURL('image/png');
  };
  window.__contexts = [];
  const AudioContextOriginal = window.AudioContext;
  window.AudioContext = function (options) {
    const context = new AudioContextOriginal(options);
    window.__contexts.push(context);
    return context;
  };
  window.AudioContext.prototype = AudioContextOriginal.prototype;
})();
"""


def ball_centre(frame):
    """Where the game's one ball is: the centre of what differs from the background,
    outside the fighter's cell."""
    shown = numpy.asarray(frame, dtype=numpy.float64)
    ground = medias_picture("Backgrounds/Background.png")[..., :3]
    moved = numpy.abs(shown - ground).sum(axis=2) > 90
    x, y, w, h = FIGHTER
    moved[y:y + h, x:x + w] = False
    ys, xs = numpy.nonzero(moved)
    if len(xs) < 200:
        return None
    return float(xs.mean()), float(ys.mean())


class PauseTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_built_page()
        cls.host = StaticHost(PAGE)
        cls.browser = Browser()
        cls.browser.call("Page.addScriptToEvaluateOnNewDocument", source=PROBE)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.host.close()

    def frame(self, which):
        data = self.browser.evaluate("window.__frameAsPng(window.__frames.%s)" % which)
        png = base64.b64decode(data.split(",", 1)[1])
        return Image.open(io.BytesIO(png)).convert("RGB")

    def start_game(self):
        b = self.browser
        open_title(b, self.host.url)
        b.click_canvas()  # the sound's gesture
        b.press("Enter", HOLD_SECONDS)
        b.wait_for("a game", lambda: CAPTION.match(b.title()), 5)

    def test_a_hidden_page_pauses_the_game(self):
        b = self.browser
        for attempt in range(3):  # a ball that kills him at once spoils a game
            self.start_game()
            time.sleep(LAUNCH_SECONDS)
            b.evaluate("window.__frames.grabbing = true")
            if CAPTION.match(b.title()) and not fighter_lies_dead(b.canvas()):
                break
            b.wait_for("the title", lambda: b.title() == "Zorvan", 10)
        self.assertTrue(b.evaluate("window.__contexts.some((c) => c.state === 'running')"))

        tab = b.hide_page()
        b.wait_for("the hidden page", lambda: b.evaluate("document.visibilityState") == "hidden", 5)
        time.sleep(HIDDEN_SECONDS)
        self.assertEqual(b.evaluate("window.__frames.whileHidden"), 0, "frames ran while hidden")
        self.assertEqual(b.evaluate("window.__contexts.map((c) => c.state)"), ["suspended"])
        b.show_page(tab)
        b.wait_for("a frame after the page came back",
                   lambda: b.evaluate("window.__frames.afterShow !== null"), 5)
        before_caption = b.evaluate("window.__frames.beforeHide.caption")
        after_caption = b.evaluate("window.__frames.afterShow.caption")
        before, after = self.frame("beforeHide"), self.frame("afterShow")

        # The same score; the fighter as he was; the ball one frame further at most.
        self.assertTrue(CAPTION.match(before_caption), before_caption)
        self.assertEqual(CAPTION.match(after_caption).group(2),
                         CAPTION.match(before_caption).group(2))
        x, y, w, h = FIGHTER
        fighter = numpy.asarray(before, dtype=float)[y:y + h, x:x + w]
        self.assertLess(numpy.abs(fighter - numpy.asarray(after, dtype=float)[y:y + h, x:x + w])
                        .mean(), 1.0)
        ball_before, ball_after = ball_centre(before), ball_centre(after)
        self.assertIsNotNone(ball_before, "no ball in play before the pause")
        self.assertIsNotNone(ball_after, "no ball in play after the pause")
        moved = numpy.hypot(ball_after[0] - ball_before[0], ball_after[1] - ball_before[1])
        self.assertLessEqual(moved, BALL_STEP + 2, "the ball jumped %.1f px" % moved)

        # The caption's frame counter saw no gap: every sample still counts ~75 frames.
        b.wait_for("the sound again", lambda: b.evaluate(
            "window.__contexts.map((c) => c.state)") == ["running"], 5)
        time.sleep(1.5)
        rates = [int(CAPTION.match(c).group(1)) for c in
                 b.evaluate("window.__frames.captionsAfterShow") if CAPTION.match(c)]
        self.assertGreater(len(rates), 30)
        self.assertGreaterEqual(min(rates), 60, "the frame counter counted the pause: %s"
                                % sorted(set(rates)))

    def test_a_death_in_progress_waits_for_the_page(self):
        b = self.browser
        self.start_game()
        b.press("ArrowLeft", HOLD_SECONDS)  # facing left, the first ball from the right kills
        b.wait_for("the death picture", lambda: fighter_lies_dead(b.canvas()), 120)
        seen_dead = time.monotonic()
        tab = b.hide_page()
        hidden = time.monotonic()
        time.sleep(HIDDEN_SECONDS)
        b.show_page(tab)
        shown = time.monotonic()
        self.assertTrue(CAPTION.match(b.title()), "the death ended while the page was hidden")
        # What was left of the three seconds when it was hidden is still to run.
        left = DEATH_MILLISECONDS / 1000 - (hidden - seen_dead) - 0.3
        b.wait_for("the title after the death", lambda: b.title() == "Zorvan", 10)
        self.assertGreaterEqual(time.monotonic() - shown, left,
                                "the death sequence counted the time the page was hidden")
        time.sleep(STRETCH_IN_SECONDS + 0.3)


if __name__ == "__main__":
    unittest.main(verbosity=2)
