"""A hidden page pauses the game: the page hidden as a player hides it (another tab
opened over it) for several seconds, in headless chromium. No frame may run while it is
hidden; shown again, the game goes on from the frame it stopped at, with the same score
and the ball where it was; the game's clock (which times the difficulty schedule, the
caption's frame counter and the death sequence) stood still, and a death in progress
lasts its three seconds of shown time; the sound waits with it. Run by tests/web/run.sh."""

import base64
import io
import time
import unittest

import numpy
from PIL import Image

from page_helpers import (CAPTION, FIGHTER, HOLD_SECONDS, KEY_SECONDS, STRETCH_IN_SECONDS,
                          PageTestCase, fighter_lies_dead, medias_picture, open_title)

HIDDEN_SECONDS = 6
# The test reads the clock before the page's own listeners have run, the clock's among
# them: a few milliseconds pass in between.
CLOCK_SLACK = 100
DEATH_MILLISECONDS = 3000
LAUNCH_SECONDS = 1.5  # into a game: its first ball is on its way, not yet at the fighter
# A 44-pixel ball moved by one frame's step (at most 2.2 pixels in a game's first ten
# seconds) and turned by one frame's spin.
BALL_BOX = 56

# Before the page's scripts: the game sets its caption once a frame, after drawing it and
# before handing over to the browser, so each caption is a frame. Counted, with the
# frame itself read back from the canvas while the test asks for it: the last one drawn
# before the page was hidden, and the first one after it was shown.
PROBE = """
window.__frames = {count: 0, whileHidden: 0, grabbing: false, last: null, beforeHide: null,
                   afterShow: null, grabNext: false,
                   gameCaptionAt: null, gameCaptionTicks: null, longGaps: [],
                   hiddenSpans: []};  // [hidden at, shown at, the game's ticks at each]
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
      // A game shows its score in every frame but those of a death sequence. Each long
      // gap: [its start, its end, the game's ticks at each].
      if (/Score/.test(caption)) {
        const now = performance.now();
        const ticks = typeof _SDL_GetTicks === 'function' ? _SDL_GetTicks() : null;
        if (f.gameCaptionAt !== null && now - f.gameCaptionAt > 500)
          f.longGaps.push([f.gameCaptionAt, now, f.gameCaptionTicks, ticks]);
        f.gameCaptionAt = now;
        f.gameCaptionTicks = ticks;
      } else {
        f.gameCaptionAt = null;
      }
    },
  });
  // Before the page's own listeners: the game's clock (the module's SDL_GetTicks, a
  // global of its script) as the page goes and as it comes back.
  document.addEventListener('visibilitychange', () => {
    const f = window.__frames;
    const ticks = typeof _SDL_GetTicks === 'function' ? _SDL_GetTicks() : null;
    if (document.visibilityState === 'hidden') {
      f.beforeHide = f.last;
      f.hiddenSpans.push([performance.now(), null, ticks, null]);
    } else {
      f.grabNext = true;
      const span = f.hiddenSpans[f.hiddenSpans.length - 1];
      span[1] = performance.now();
      span[3] = ticks;
    }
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


class PauseTest(PageTestCase):
    probe = PROBE

    def frame(self, which):
        data = self.browser.evaluate("window.__frameAsPng(window.__frames.%s)" % which)
        png = base64.b64decode(data.split(",", 1)[1])
        return Image.open(io.BytesIO(png)).convert("RGB")

    def start_game(self):
        b = self.browser
        open_title(b, self.host.url)
        b.click_canvas()  # the sound's gesture
        b.hold_until("Enter", lambda: CAPTION.match(b.title()), KEY_SECONDS, "a game")

    def shown_gaps(self):
        """The long gaps between two frames with a score (a death sequence has none),
        each as (its start, its length less the time the page was hidden meanwhile, its
        length in the game's ticks), in ms."""
        b = self.browser
        spans = b.evaluate("window.__frames.hiddenSpans")
        gaps = []
        for start, end, start_ticks, end_ticks in b.evaluate("window.__frames.longGaps"):
            hidden = sum(min(end, shown) - max(start, hid) for hid, shown, _, _ in spans
                         if shown is not None and hid < end and shown > start)
            gaps.append((start, end - start - hidden, end_ticks - start_ticks))
        return gaps

    def spoiled(self, before_caption, after_caption, before, shown_at):
        """Why the two frames around a pause cannot be compared, or None."""
        # A pause alone leaves a gap of a frame or two once its hidden time is taken out;
        # a death, of three seconds. Only a death before the game came back counts.
        if (any(gap > 1000 for start, gap, _ in self.shown_gaps() if start < shown_at) or
                not CAPTION.match(before_caption) or fighter_lies_dead(before)):
            return "a death"
        if ball_centre(before) is None:
            return "no ball to see"
        after = CAPTION.match(after_caption)
        if after and after.group(2) != CAPTION.match(before_caption).group(2):
            return "a parry in the first frame back"
        return None

    def pause_a_game(self):
        """Starts a game, hides the page for a while and shows it again; returns the last
        frame before and the first after, or None when a death spoiled the game (a ball
        that reached him before or just after the pause)."""
        b = self.browser
        self.start_game()
        time.sleep(LAUNCH_SECONDS)
        b.evaluate("window.__frames.grabbing = true")
        tab = b.hide_page()
        b.wait_for("the hidden page", lambda: b.evaluate("document.visibilityState") == "hidden", 5)
        time.sleep(HIDDEN_SECONDS)
        self.assertEqual(b.evaluate("window.__frames.whileHidden"), 0, "frames ran while hidden")
        self.assertEqual(b.evaluate("window.__contexts.map((c) => c.state)"), ["suspended"])
        b.show_page(tab)
        b.wait_for("a frame after the page came back",
                   lambda: b.evaluate("window.__frames.afterShow !== null"), 5)
        shown_at = b.evaluate("window.__frames.hiddenSpans[0][1]")
        if not b.evaluate("window.__frames.beforeHide"):
            spoiled = "no game frame before the pause"
        else:
            before_caption = b.evaluate("window.__frames.beforeHide.caption")
            after_caption = b.evaluate("window.__frames.afterShow.caption")
            before, after = self.frame("beforeHide"), self.frame("afterShow")
            spoiled = self.spoiled(before_caption, after_caption, before, shown_at)
        if not spoiled:
            return before_caption, after_caption, before, after
        print("a pause spoiled: %s" % spoiled)
        if CAPTION.match(b.title()):
            b.press("Escape", HOLD_SECONDS)
        b.wait_for("the title", lambda: b.title() == "Zorvan", 10)
        return None

    def test_a_hidden_page_pauses_the_game(self):
        b = self.browser
        for attempt in range(4):
            paused = self.pause_a_game()
            if paused:
                break
        else:
            self.fail("every game was spoiled")
        before_caption, after_caption, before, after = paused

        # The same score; nothing changed but the ball, one frame further at most: what
        # differs lies within one ball's box.
        self.assertEqual(CAPTION.match(after_caption).group(2),
                         CAPTION.match(before_caption).group(2))
        changed = numpy.abs(numpy.asarray(before, dtype=float) -
                            numpy.asarray(after, dtype=float)).sum(axis=2) > 60
        ys, xs = numpy.nonzero(changed)
        if len(xs):
            spread = (int(xs.max() - xs.min()), int(ys.max() - ys.min()))
            self.assertLessEqual(max(spread), BALL_BOX, "changed across %s px" % (spread,))

        # The game's clock stood still while the page was hidden, so the frame counter,
        # the difficulty schedule and the death sequence never saw the pause.
        hidden_at, shown_at, ticks_hidden, ticks_shown = b.evaluate(
            "window.__frames.hiddenSpans[0]")
        self.assertGreater(shown_at - hidden_at, HIDDEN_SECONDS * 1000 - 500)
        self.assertLessEqual(ticks_shown - ticks_hidden, CLOCK_SLACK, "the clock ran while hidden")
        b.wait_for("the sound again", lambda: b.evaluate(
            "window.__contexts.map((c) => c.state)") == ["running"], 5)

    def test_a_death_in_progress_waits_for_the_page(self):
        b = self.browser
        self.start_game()
        b.press("ArrowLeft", HOLD_SECONDS)  # facing left, the first ball from the right kills
        b.wait_for("the death picture", lambda: fighter_lies_dead(b.canvas()), 120)
        tab = b.hide_page()
        b.wait_for("the hidden page", lambda: b.evaluate("document.visibilityState") == "hidden", 5)
        time.sleep(HIDDEN_SECONDS)
        b.show_page(tab)
        b.wait_for("the title after the death", lambda: b.title() == "Zorvan", 10)
        self.assertEqual(b.evaluate("window.__frames.whileHidden"), 0, "frames ran while hidden")
        # The death sequence is the game's one long gap between two frames with a score.
        # Less the time the page was hidden meanwhile, it lasted its three seconds.
        spans = b.evaluate("window.__frames.hiddenSpans")
        self.assertEqual(len(spans), 1)
        self.assertGreater(spans[0][1] - spans[0][0], HIDDEN_SECONDS * 1000 - 500)
        self.assertLessEqual(spans[0][3] - spans[0][2], CLOCK_SLACK,
                             "the clock ran while hidden")
        gaps = b.evaluate("window.__frames.longGaps")
        self.assertEqual(len(gaps), 1, gaps)
        self.assertLess(gaps[0][0], spans[0][0], "the death began after the page was hidden")
        # The death counts its three seconds on the game's clock, which stood still while
        # the page was hidden: the gap's shown time is its time on the clock. Its end waits
        # for the first frame past the three seconds, which a busy machine makes later.
        _, shown, ticks = self.shown_gaps()[0]
        print("the death: %.0f ms shown, %d ms on the game's clock" % (shown, ticks))
        self.assertGreaterEqual(ticks, DEATH_MILLISECONDS, "the death was cut short")
        self.assertAlmostEqual(shown, ticks, delta=CLOCK_SLACK,
                               msg="the death sequence counted the time the page was hidden")
        time.sleep(STRETCH_IN_SECONDS + 0.3)


if __name__ == "__main__":
    unittest.main(verbosity=2)
