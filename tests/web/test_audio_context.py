"""The page's audio context taken away from the game, as a browser takes it, in headless
chromium: suspended from outside (allowed to run again at once, or only after a gesture),
closed, or closed while the page is hidden; and the music late, held back by the host. The
game must play on (frames, captions, no error) and its sound must come, or come back,
where the game is: measured on what the page's audio contexts put out, through an analyser
on every context's output, and the music found in its file. Run by tests/web/run.sh."""

import functools
import os
import subprocess
import time
import unittest

import numpy

from browser import Browser
from page_helpers import (CAPTION, MEDIAS, NOTICE, STRETCH_IN_SECONDS, PageTestCase,
                          media_contents, open_title)

GAME_START_SECONDS = 0.2  # into a game: its first ball is far from the fighter
# How long the context stays away; the game must play on meanwhile. The first ball
# reaches the fighter 1.6 s into a game at the earliest, and the music plays on through
# the 3 s of a death: it is measured before the title can come back.
AWAY_SECONDS = 1.5
# Frames the game must show in that time: 75 a second when it keeps up, half that at worst
# on a loaded machine; none at all if it stalled.
MIN_FRAMES_AWAY = int(AWAY_SECONDS * 35)
COME_BACK_SECONDS = 4
GESTURE_SECONDS = 0.1  # a key press; the game reads keys at every frame
# What is heard is measured over this window, from this long after the sound came back:
# what was queued before the context went (a sixth of a second) has played out by then.
LISTEN_AFTER_SECONDS = 0.5
LISTEN_SECONDS = 0.8
# The level music never drops under 0.15 over a quarter of a second, nor the title sound
# while it lasts; silence is 0.
HEARD_PEAK = 0.05
# The title sound lasts 2.4 s from the title's first frame; the music, stopped just before,
# has played out what it had queued by this time.
TITLE_SOUND_AFTER = 0.3
TITLE_AGAIN_SECONDS = 120  # a game with no keys pressed ends when a ball reaches him
HIDDEN_SECONDS = 3
FIGURES_AROUND_MS = 250
GAMES_TO_TRY = 3  # a game that ended before its music was measured is played again

MUSIC = os.path.join(MEDIAS, "Music/Zorvan.mp3")
# Normalised correlation of what a context put out with the music file, at the best offset:
# the music alone gives 0.9 and more, with the death sound over it 0.6; another sound (the
# title's) matches some stretch of the 30 s of music by chance, at 0.45 at most.
SAME_MUSIC = 0.55
CLEAR_MUSIC = 0.8
MUSIC_LOOKS = 4
MUSIC_LOOK_SECONDS = 0.5
# How far the music may be from the game's clock. It waits while a suspended context is
# given its quarter of a second before the device counts as lost, and it reaches the
# output a sixth of a second after it is mixed; had it waited for the context all along,
# it would be the whole time away behind.
MUSIC_SLACK_SECONDS = 0.7


@functools.lru_cache(maxsize=2)
def decoded_music(rate):
    """The level music decoded by sox, mono at rate."""
    raw = subprocess.run(["sox", MUSIC, "-t", "raw", "-r", str(rate), "-e", "signed", "-b", "16",
                          "-c", "1", "-"], capture_output=True, check=True).stdout
    return numpy.frombuffer(raw[:len(raw) // 2 * 2], dtype="<i2").astype(numpy.float64)


def best_match(reference, segment):
    """The offset (in samples) of the stretch of reference most like segment, and how
    alike they are: normalised correlation, 1.0 for the same samples at any volume."""
    n = segment.size
    size = 1 << int(numpy.ceil(numpy.log2(reference.size + n)))
    products = numpy.fft.irfft(
        numpy.fft.rfft(reference, size) * numpy.conj(numpy.fft.rfft(segment, size)), size)
    products = products[:reference.size - n + 1]
    running = numpy.concatenate(([0.0], numpy.cumsum(reference * reference)))
    window_energy = numpy.maximum(running[n:] - running[:-n], 1e-9)
    segment_energy = max(float(numpy.dot(segment, segment)), 1e-9)
    scores = products / numpy.sqrt(window_energy * segment_energy)
    best = int(numpy.argmax(scores))
    return best, float(scores[best])


class Spoiled(Exception):
    """The game ended before its music was measured."""


# Before the page's scripts: an analyser on the output of every audio context, read
# every 40 ms while that context runs (its clock moves on), and every frame (the game
# sets its caption once a frame). A browser that wants a gesture before a context may run
# again is played by resume() calls that, outside the handling of a key press, a click or
# a touch, are left pending, as browsers leave them.
PROBE = """
window.__sound = {contexts: [], made: [], peaks: [], frames: [], gameStarts: [], refused: 0,
                  needsGesture: false};
(() => {
  const s = window.__sound;
  const WINDOW = 32768;  // the longest an analyser keeps: 0.7 s at 44.1 kHz
  const Original = window.AudioContext;
  window.AudioContext = function (options) {
    const startedAt = performance.now();
    const context = new Original(options);
    s.made.push([startedAt, performance.now() - startedAt, document.visibilityState]);
    context.__analyser = context.createAnalyser();
    context.__analyser.fftSize = WINDOW;
    s.contexts.push(context);
    return context;
  };
  window.AudioContext.prototype = Original.prototype;
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode && target.context.__analyser)
      connect.call(this, target.context.__analyser);
    return connect.call(this, target, ...rest);
  };
  let inGesture = false;
  for (const type of ['keydown', 'mousedown', 'pointerup', 'touchend']) {
    window.addEventListener(type, (event) => {
      inGesture = event.isTrusted;
      setTimeout(() => { inGesture = false; }, 0);
    }, true);
  }
  const resume = Original.prototype.resume;
  Original.prototype.resume = function () {
    if (s.needsGesture && !inGesture) {
      s.refused++;
      return new Promise(() => {});
    }
    return resume.call(this);
  };
  const data = new Float32Array(WINDOW);
  const clocks = new Map();
  setInterval(() => {
    s.contexts.forEach((context, index) => {
      if (context.state !== 'running' || clocks.get(context) === context.currentTime) return;
      clocks.set(context, context.currentTime);
      context.__analyser.getFloatTimeDomainData(data);
      let peak = 0;
      for (let at = WINDOW - 2048; at < WINDOW; at++) peak = Math.max(peak, Math.abs(data[at]));
      s.peaks.push([performance.now(), index, peak]);
    });
  }, 40);
  // What the context of that index put out last, as 16-bit samples, and when by the
  // game's clock (which stands still while the page is hidden).
  s.lastOutput = (index) => {
    const context = s.contexts[index];
    context.__analyser.getFloatTimeDomainData(data);
    return {ticks: _SDL_GetTicks(), rate: context.sampleRate,
            samples: Array.from(data, (value) => Math.round(value * 32767))};
  };
  const title = Object.getOwnPropertyDescriptor(Document.prototype, 'title');
  Object.defineProperty(Document.prototype, 'title', {
    configurable: true,
    get() { return title.get.call(this); },
    set(caption) {
      const inGame = /Score/.test(caption);
      if (inGame && !/Score/.test(title.get.call(this))) s.gameStarts.push(_SDL_GetTicks());
      title.set.call(this, caption);
      s.frames.push([performance.now(), document.visibilityState]);
    },
  });
})();
"""


class AudioContextTest(PageTestCase):
    probe = PROBE

    def now(self):
        return self.browser.evaluate("performance.now()")

    def states(self):
        return self.browser.evaluate("__sound.contexts.map((c) => c.state)")

    def frames_since(self, since):
        return self.browser.evaluate("__sound.frames.filter((f) => f[0] >= %f).length" % since)

    def start_game(self):
        b = self.browser
        open_title(b, self.host.url)
        self.start_from_title()

    def start_from_title(self):
        b = self.browser
        b.click_canvas()  # the gesture that lets the sound start
        b.wait_for("the sound", lambda: self.states() == ["running"], 5)
        b.key("Enter", True)
        b.wait_for("a game", lambda: CAPTION.match(b.title()), 5)
        b.key("Enter", False)
        time.sleep(GAME_START_SECONDS)

    def play(self, case):
        """Runs case (a function of no arguments) in a new game, again in another when a
        death spoiled it."""
        for attempt in range(GAMES_TO_TRY):
            try:
                return case()
            except Spoiled:
                print("a game ended too soon: played again")
        self.fail("every game ended too soon")

    def running_since(self, index):
        """When the context of that index was first seen running with its clock moving."""
        return self.browser.wait_for("context %d running" % index, lambda: self.browser.evaluate(
            "(__sound.peaks.find((p) => p[1] === %d) || [null])[0]" % index), COME_BACK_SECONDS)

    def wait_until(self, page_time):
        self.browser.wait_for("page time %.0f" % page_time, lambda: self.now() >= page_time,
                              (page_time - self.now()) / 1000 + 5)

    def assert_heard(self, index, since, what, after=LISTEN_AFTER_SECONDS):
        """The context of that index plays the game's sound all through the listening
        window that begins `after` seconds after since (page time, ms): not a moment of it
        then silence."""
        start = since + after * 1000
        end = start + LISTEN_SECONDS * 1000
        self.wait_until(end + 100)
        peaks = self.browser.evaluate(
            "__sound.peaks.filter((p) => p[1] === %d && p[0] >= %f && p[0] <= %f)"
            ".map((p) => p[2])" % (index, start, end))
        self.assertGreater(len(peaks), LISTEN_SECONDS * 10, "%s: the context did not run" % what)
        heard = [peak for peak in peaks if peak > HEARD_PEAK]
        self.assertGreater(len(heard), 0.9 * len(peaks), "%s: %s" % (
            what, " ".join("%.2f" % peak for peak in peaks)))

    def assert_music_where_the_game_is(self, index, since, what):
        """The music the context of that index puts out, the listening window after since
        (page time, ms), is as far into the file as the game's clock is into the game: it
        went on while the context was away (the game's clock stands still while the page
        is hidden, and the music with it)."""
        b = self.browser
        self.wait_until(since + (LISTEN_AFTER_SECONDS + LISTEN_SECONDS) * 1000)
        started = b.evaluate("__sound.gameStarts[__sound.gameStarts.length - 1]")
        best = None
        # A death sound over the music hides it for a second and a half: looked at again.
        for look in range(MUSIC_LOOKS):
            if not CAPTION.match(b.title()):
                raise Spoiled()
            output = b.evaluate("__sound.lastOutput(%d)" % index)
            segment = numpy.asarray(output["samples"], dtype=numpy.float64)
            offset, likeness = best_match(decoded_music(output["rate"]), segment)
            heard = (offset + segment.size) / output["rate"]  # where the window ends
            played = (output["ticks"] - started) / 1000
            if best is None or likeness > best[0]:
                best = (likeness, heard, played)
            if likeness > CLEAR_MUSIC:
                break
            time.sleep(MUSIC_LOOK_SECONDS)
        likeness, heard, played = best
        print("\n== %s: the music %.2f s in, the game %.2f s (likeness %.2f)"
              % (what, heard, played, likeness))
        self.assertGreater(likeness, SAME_MUSIC, "%s: not the music" % what)
        self.assertLess(abs(heard - played), MUSIC_SLACK_SECONDS,
                        "%s: the music %.2f s in, the game %.2f s" % (what, heard, played))

    def assert_no_error(self):
        problems = [(level, text) for level, text in self.browser.console
                    if level in ("error", "exception", "assert")
                    and not text.startswith("WARNING: using emscripten GL")]
        self.assertEqual(problems, [])
        self.assertFalse(self.browser.evaluate(
            "document.getElementById('ended').classList.contains('shown')"), "the game ended")

    def print_figures(self, what):
        """The longest time between two frames around the making of the new audio
        context (a reopening must not hold a frame up) and what making it cost."""
        b = self.browser
        made_at, took, _ = b.evaluate("__sound.made")[-1]
        gaps = b.evaluate("(() => { const f = __sound.frames"
                          ".filter((x) => Math.abs(x[0] - %f) < %d);"
                          " return f.slice(1).map((x, i) => x[0] - f[i][0]); })()"
                          % (made_at, FIGURES_AROUND_MS))
        print("== %s: a new audio context made in %.1f ms; the longest of %d frame gaps within"
              " %d ms of it: %.1f ms (%.1f ms at 75 frames a second)"
              % (what, took, len(gaps), FIGURES_AROUND_MS, max(gaps), 1000 / 75))

    def suspend_and_allow(self, needs_gesture):
        b = self.browser
        self.start_game()
        b.evaluate("__sound.needsGesture = %s" % ("true" if needs_gesture else "false"))
        suspended_at = self.now()
        b.evaluate("__sound.contexts[0].suspend()")
        time.sleep(AWAY_SECONDS)
        self.assertGreaterEqual(self.frames_since(suspended_at), MIN_FRAMES_AWAY,
                                "the game stopped with its sound")
        if needs_gesture:
            self.assertEqual(self.states(), ["suspended"])
            self.assertGreater(b.evaluate("__sound.refused"), 0, "no resume was asked")
            self.assertTrue(b.evaluate(
                NOTICE + ".startsWith('Click')"),
                "no notice asking for a key")
            b.press("ArrowDown", GESTURE_SECONDS)
        b.wait_for("the context running again", lambda: self.states() == ["running"],
                   COME_BACK_SECONDS)
        back_at = self.now()
        self.assert_music_where_the_game_is(0, back_at, "suspended, gesture needed: %s"
                                            % needs_gesture)
        self.assert_heard(0, back_at, "the sound back")
        self.assert_no_error()

    def test_a_suspended_context_runs_again(self):
        # The browser allows the context to run again at once (an output that went and
        # came back), or only after the player's next gesture (a key press here).
        for needs_gesture in (False, True):
            with self.subTest(needs_gesture=needs_gesture):
                self.play(lambda: self.suspend_and_allow(needs_gesture))

    def close_in_a_game(self):
        b = self.browser
        self.start_game()
        closed_at = self.now()
        b.evaluate("__sound.contexts[0].close()")
        time.sleep(AWAY_SECONDS)
        self.assertGreaterEqual(self.frames_since(closed_at), MIN_FRAMES_AWAY,
                                "the game stopped with its sound")
        # A new context, made without a gesture (the page has had one), plays the music
        # where the game has got to.
        self.assertEqual(self.states(), ["closed", "running"])
        new_at = self.running_since(1)
        self.assert_music_where_the_game_is(1, new_at, "closed in a game")
        self.assert_heard(1, new_at, "the music on the new context")
        self.print_figures("a closed context replaced")
        self.assert_no_error()

    def late_music(self, release):
        b = self.browser
        open_title(b, self.host.url)
        self.start_from_title()
        self.assertTrue(b.evaluate("Object.keys(Module.comingFiles).length === 1"),
                        "the game did not start before the music")
        time.sleep(AWAY_SECONDS)
        release.set()
        b.wait_for("the music in", lambda: b.evaluate(
            "Object.keys(Module.comingFiles).length === 0"), COME_BACK_SECONDS)
        arrived_at = self.now()
        self.assert_music_where_the_game_is(0, arrived_at, "the music late")
        self.assert_heard(0, arrived_at, "the music once in")
        self.assert_no_error()

    def late_music_on_a_new_browser(self):
        """late_music on a browser of its own, whose caches have never held the music."""
        files, _ = media_contents()
        start, _, _, head = files["Music/Zorvan.mp3"]
        shared = self.browser
        self.browser = Browser()
        try:
            self.browser.call("Page.addScriptToEvaluateOnNewDocument", source=PROBE)
            release = self.host.hold("/medias.data", start + head)
            try:
                self.late_music(release)
            finally:
                release.set()
        finally:
            self.browser.close()
            self.browser = shared

    def test_music_that_comes_late_is_heard_where_the_game_is(self):
        """The host holds the music back past its head: a game starts without it, and once
        it is in it is heard as far into the file as the game is into the game."""
        self.play(self.late_music_on_a_new_browser)

    def test_a_closed_context_is_replaced(self):
        b = self.browser
        self.play(self.close_in_a_game)
        # The title sound, a sample, plays on it too when the title comes back.
        b.wait_for("the title again", lambda: b.title() == "Zorvan", TITLE_AGAIN_SECONDS)
        self.assert_heard(1, self.now(), "the title sound on the new context",
                          after=TITLE_SOUND_AFTER)
        self.assertEqual(self.states(), ["closed", "running"])
        self.assert_no_error()

    def close_while_hidden(self):
        # The page hidden in a game, and its context closed by the browser meanwhile: no
        # context may run, and none be made, before the page is shown again.
        b = self.browser
        self.start_game()
        tab = b.hide_page()
        b.wait_for("the hidden page", lambda: b.evaluate("document.visibilityState") == "hidden",
                   5)
        b.wait_for("the sound paused", lambda: self.states() == ["suspended"], 2)
        b.evaluate("__sound.contexts[0].close()")
        seen = set()
        deadline = time.monotonic() + HIDDEN_SECONDS
        while time.monotonic() < deadline:
            seen.update(self.states())
            time.sleep(0.1)
        self.assertNotIn("running", seen, "sound while the page was hidden")
        self.assertEqual(self.states(), ["closed"], "a context was made while hidden")
        self.assertEqual(b.evaluate("__sound.frames.filter((f) => f[1] === 'hidden').length"), 0,
                         "frames ran while hidden")
        b.show_page(tab)
        new_at = self.running_since(1)
        self.assert_music_where_the_game_is(1, new_at, "closed while hidden")
        self.assert_heard(1, new_at, "the sound once the page was shown")
        self.assertEqual(b.evaluate("__sound.made.map((m) => m[2])"), ["visible", "visible"])
        self.print_figures("a context replaced once the page was shown")
        self.assert_no_error()

    def test_a_hidden_page_keeps_its_sound_paused(self):
        self.play(self.close_while_hidden)
        time.sleep(STRETCH_IN_SECONDS)


if __name__ == "__main__":
    unittest.main(verbosity=2)
