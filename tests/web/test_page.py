"""The browser build played as a player would: served on 127.0.0.1, opened in headless
chromium, driven with real key and mouse events, checked on screenshots and on the page.
Run by tests/web/run.sh; ZORVAN_WEB_DIR is the built page's folder."""

import os
import shutil
import tempfile
import time
import unittest

from browser import Browser, Server
from page_helpers import (CAPTION, HOLD_SECONDS, MEDIAS, PAGE, SAME_PICTURE,
                          START_SECONDS, STRETCH_IN_SECONDS, copy_of_page, difference,
                          fighter_lies_dead, medias_picture, region, require_built_page,
                          shown_pose)

GAMES_TO_TRY = 6
GUARD_SECONDS = 2

# Records, before the page's own scripts run, whether each key press was kept from the
# browser (no scrolling) and the loudest sample of every audio buffer the page plays.
PROBE = """
window.__keys = [];
window.addEventListener('keydown', (e) => window.__keys.push([e.key, e.defaultPrevented]));
window.__loudest = 0;
window.__buffers = 0;
const start = AudioBufferSourceNode.prototype.start;
AudioBufferSourceNode.prototype.start = function (...args) {
  if (this.buffer) {
    window.__buffers++;
    for (let c = 0; c < this.buffer.numberOfChannels; c++)
      for (const v of this.buffer.getChannelData(c))
        if (Math.abs(v) > window.__loudest) window.__loudest = Math.abs(v);
  }
  return start.apply(this, args);
};
"""


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_built_page()
        cls.server = Server(PAGE)
        cls.browser = Browser()
        cls.browser.call("Page.addScriptToEvaluateOnNewDocument", source=PROBE)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def open_title(self, url=None):
        b = self.browser
        b.open(url or self.server.url)
        b.wait_for("the title screen", lambda: b.evaluate(
            "typeof Module !== 'undefined' && Module.calledRun === true"), START_SECONDS)
        self.assertEqual(b.title(), "Zorvan")
        time.sleep(STRETCH_IN_SECONDS + 0.3)

    def start_game(self):
        b = self.browser
        b.press("Enter", HOLD_SECONDS)
        return b.wait_for("a caption with the score", lambda: CAPTION.match(b.title()), 5)

    def assert_title_picture(self):
        shown = self.browser.canvas()
        title = medias_picture("Backgrounds/zorvan.png")
        ground = medias_picture("Backgrounds/Background.png")
        self.assertLess(difference(shown, title), SAME_PICTURE)
        self.assertGreater(difference(shown, ground), 4 * SAME_PICTURE)

    def back_to_title_and_start(self):
        b = self.browser
        b.wait_for("the title screen", lambda: b.title() == "Zorvan", 10)
        time.sleep(STRETCH_IN_SECONDS + 0.3)
        self.start_game()

    def guards_follow_the_keys(self):
        """False when the game ended before every guard was seen."""
        b = self.browser
        for key, guard in (("ArrowUp", "high"), ("ArrowDown", "low"), ("ArrowRight", "middle")):
            b.key(key, True)
            seen = {}

            # A ball crossing him can hide the cell for a moment: the best match among
            # the cells must become the expected one while the key is held.
            def shows_guard():
                if not CAPTION.match(b.title()):
                    return "lost"
                pose, distances = shown_pose(b.canvas())
                seen.update(distances)
                return pose == (guard, "right")
            try:
                outcome = b.wait_for("the %s guard" % guard, shows_guard, GUARD_SECONDS)
            except AssertionError:
                outcome = "lost" if not CAPTION.match(b.title()) or \
                    fighter_lies_dead(b.canvas()) else None
                self.assertEqual(outcome, "lost", "after %s: %s" % (key, seen))
            finally:
                b.key(key, False)
            if outcome == "lost":
                return False
        return True

    def test_title_game_guards_death_and_title_again(self):
        b = self.browser
        self.open_title()
        self.assert_title_picture()

        match = self.start_game()
        self.assertEqual(match.group(2), "0", "a game starts with no score")
        ground = medias_picture("Backgrounds/Background.png")
        self.assertLess(difference(region(b.canvas(), (0, 0, 640, 200)), ground[0:200]),
                        SAME_PICTURE, "the sky of the playfield")

        # The guard follows UP and DOWN, and the arrow of the side faced brings back the
        # middle guard. A ball may cross him: the best match among the cells decides. A
        # game lost before all three were seen is played again.
        for attempt in range(GAMES_TO_TRY):
            if attempt > 0:
                self.back_to_title_and_start()
            if self.guards_follow_the_keys():
                break
        else:
            self.fail("every game was lost before the guards could be seen")

        # He keeps the middle guard facing right: the first ball from behind kills him; he
        # lies on the ground while the balls roll on, and then the title returns.
        b.wait_for("the death picture", lambda: fighter_lies_dead(b.canvas()), 120)
        self.assertTrue(CAPTION.match(b.title()), "the death is still part of the game")
        b.wait_for("the title screen after the death", lambda: b.title() == "Zorvan", 10)
        time.sleep(STRETCH_IN_SECONDS + 0.3)
        self.assert_title_picture()

        pressed = b.evaluate("window.__keys")
        self.assertTrue(pressed)
        self.assertEqual([k for k, prevented in pressed if not prevented], [],
                         "the game's keys must not scroll the page")

    def test_a_held_key_is_one_press(self):
        """The browser repeats a held key; the game, as with SDL 1.2 anywhere, sees one
        press. Held after UP, LEFT turns him keeping the high guard; a repeat taken for a
        new press would bring back the middle guard (LEFT while facing left)."""
        b = self.browser
        self.open_title()
        for attempt in range(GAMES_TO_TRY):
            if attempt > 0:
                b.key("ArrowLeft", False)
                self.back_to_title_and_start()
            else:
                self.start_game()
            b.press("ArrowUp", 0.2)
            b.key("ArrowLeft", True)
            time.sleep(0.3)
            for _ in range(10):
                b.key("ArrowLeft", True, repeat=True)
                time.sleep(0.03)
            # A ball crossing him may hide him for a moment: his cell is looked at once
            # it shows clearly, unless the game is lost first.
            until = time.monotonic() + GUARD_SECONDS
            while time.monotonic() < until:
                canvas = b.canvas()
                if not CAPTION.match(b.title()) or fighter_lies_dead(canvas):
                    break
                pose, distances = shown_pose(canvas)
                if min(distances.values()) < SAME_PICTURE:
                    self.assertEqual(pose, ("high", "left"), distances)
                    break
            else:
                self.fail("a ball hid him for %s s" % GUARD_SECONDS)
            if CAPTION.match(b.title()) and not fighter_lies_dead(canvas):
                break
        else:
            self.fail("every game was lost before the repeats could be tried")
        b.key("ArrowLeft", False)

    def test_frame_rate_follows_the_game_clock(self):
        b = self.browser
        self.open_title()
        rates = []
        for attempt in range(GAMES_TO_TRY):
            if attempt == 0:
                self.start_game()
            else:
                self.back_to_title_and_start()
            started = time.time()
            while time.time() - started < 6:
                match = CAPTION.match(b.title())
                if not match:
                    break
                # The first second shows the count taken before the game's frames.
                if time.time() - started > 1.5:
                    rates.append(int(match.group(1)))
                time.sleep(0.25)
            if len(rates) >= 8:
                break
        self.assertGreaterEqual(len(rates), 8, "every game was lost too soon")
        # A figure: how close the frames come to the game's 75 a second depends on how
        # busy the machine is, which can only make them late.
        print("frame rates read from the page title: %s" % sorted(set(rates)))
        self.assertGreater(min(rates), 0, "a game counted no frame")
        # Paced by the game's own 75-per-second clock, never faster.
        self.assertLessEqual(max(rates), 76)

    def test_sound_starts_with_a_click(self):
        b = self.browser
        self.open_title()
        b.click_canvas()
        b.wait_for("running sound", lambda: b.evaluate(
            "document.getElementById('notice').textContent.startsWith('RETURN')"), 5)
        self.start_game()
        time.sleep(1.5)
        self.assertGreater(b.evaluate("window.__buffers"), 10)
        # The title sound or the level music, mixed by the game, reaches the device.
        self.assertGreater(b.evaluate("window.__loudest"), 0.01)

    def test_escape_on_the_title_ends_and_play_again_restarts(self):
        b = self.browser
        self.open_title()
        b.press("Escape", HOLD_SECONDS)
        b.wait_for("the end message", lambda: b.evaluate(
            "document.getElementById('ended').classList.contains('shown')"), 5)
        self.assertEqual(b.evaluate("document.getElementById('ended-text').textContent"),
                         "The game has ended.")
        self.assertEqual(b.evaluate("document.getElementById('error').textContent"), "")
        box = b.evaluate("(() => { const r = document.getElementById('again')"
                         ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        for kind in ("mousePressed", "mouseReleased"):
            b.call("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left",
                   clickCount=1)
        time.sleep(0.5)
        self.open_title(b.evaluate("location.href"))
        self.assert_title_picture()

    def test_missing_media_show_their_line(self):
        cases = [
            ("Backgrounds/zorvan.png", "Erreur dans le chargement de l'image du menu", 3, False),
            ("Sounds/Intro.mp3", "Erreur dans le chargement du son du menu", 4, False),
            ("Sprites/Zozidizi.png", "Erreur dans le chargement de l'image du joueur", 3, True),
        ]
        b = self.browser
        for missing, line, status, in_game in cases:
            with self.subTest(missing=missing):
                folder = tempfile.mkdtemp(prefix="zorvan-page-")
                try:
                    page = os.path.join(folder, "page")
                    medias = os.path.join(folder, "medias-source")
                    shutil.copytree(MEDIAS, medias)
                    os.remove(os.path.join(medias, missing))
                    copy_of_page(page, medias)
                    server = Server(page)
                    try:
                        b.open(server.url)
                        if in_game:
                            b.wait_for("the title", lambda: b.title() == "Zorvan", START_SECONDS)
                            time.sleep(STRETCH_IN_SECONDS + 0.3)
                            b.press("Enter", HOLD_SECONDS)
                        b.wait_for("the failure", lambda: b.evaluate(
                            "document.getElementById('ended').classList.contains('shown')"),
                            START_SECONDS)
                        self.assertEqual(b.evaluate(
                            "document.getElementById('error').textContent"), line)
                        self.assertIn("status %d" % status, b.evaluate(
                            "document.getElementById('ended-text').textContent"))
                        self.assertIn(("error", line), b.console)
                    finally:
                        server.close()
                finally:
                    shutil.rmtree(folder)


if __name__ == "__main__":
    unittest.main(verbosity=2)
