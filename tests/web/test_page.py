"""The browser build played as a player would: served on 127.0.0.1, opened in headless
chromium, driven with real key and mouse events, checked on screenshots and on the page:
the title, a game and its score, a death and the title again (ESC during the death or the
title's stretch-in does not end the game), a held key, the frame rate, a click that starts
a game and its sound, ESC and Play again, and what the page says when a file cannot be had.
Run by tests/web/run.sh; ZORVAN_WEB_DIR is the built page's folder."""

import os
import shutil
import tempfile
import time
import unittest

from browser import Browser, Server
from page_helpers import (CAPTION, END_SHOWS_SECONDS, HOLD_SECONDS, KEY_SECONDS, MEDIA_SECONDS,
                          MEDIAS, PAGE, SAME_PICTURE, SCRIPTS_RAN, START_SECONDS,
                          STRETCH_IN_SECONDS, copy_of_page, difference, end_panel_shown,
                          fighter_lies_dead, game_medias_loaded, media_contents, medias_picture,
                          region, require_built_page, shown_pose, wait_whole_title)
from static_host import StaticHost

GAMES_TO_TRY = 6
GUARD_SECONDS = 2

# Records, before the page's own scripts run, whether each key press was kept from the
# browser (no scrolling), the loudest sample of every audio buffer the page plays, every
# caption (one a frame in a game) and every change of the score the page shows. Asked to,
# it presses and lets go of ESC the moment the game shows its title, before the stretch-in.
PROBE = """
window.__captions = [];
window.__scoresShown = [];
window.__escapeAtTitle = false;
(() => {
  const title = Object.getOwnPropertyDescriptor(Document.prototype, 'title');
  const escape = (type) => {
    const event = new KeyboardEvent(type, {key: 'Escape', code: 'Escape', bubbles: true,
                                           cancelable: true});
    Object.defineProperty(event, 'keyCode', {get: () => 27});
    Object.defineProperty(event, 'which', {get: () => 27});
    document.dispatchEvent(event);
  };
  Object.defineProperty(Document.prototype, 'title', {
    configurable: true,
    get() { return title.get.call(this); },
    set(caption) {
      title.set.call(this, caption);
      window.__captions.push(caption);
      if (caption === 'Zorvan' && window.__escapeAtTitle) {
        window.__escapeAtTitle = false;
        escape('keydown');
        escape('keyup');
      }
    },
  });
  document.addEventListener('DOMContentLoaded', () => {
    const score = document.getElementById('score');
    new MutationObserver(() => {
      const shown = window.__scoresShown;
      if (shown[shown.length - 1] !== score.textContent) shown.push(score.textContent);
    }).observe(score, {subtree: true, childList: true, characterData: true});
  });
})();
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
        wait_whole_title(b)

    def start_game(self):
        b = self.browser
        return b.hold_until("Enter", lambda: CAPTION.match(b.title()), KEY_SECONDS,
                            "a caption with the score")

    def assert_title_picture(self):
        shown = self.browser.canvas()
        title = medias_picture("Backgrounds/zorvan.png")
        ground = medias_picture("Backgrounds/Background.png")
        self.assertLess(difference(shown, title), SAME_PICTURE)
        self.assertGreater(difference(shown, ground), 4 * SAME_PICTURE)

    def back_to_title_and_start(self):
        b = self.browser
        b.wait_for("the title screen", lambda: b.title() == "Zorvan", 10)
        wait_whole_title(b)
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
        # lies on the ground while the balls roll on, and then the title returns. ESC
        # pressed during the death, when the game reads nothing, is not carried into the
        # title: the game waits there.
        b.wait_for("the death picture", lambda: fighter_lies_dead(b.canvas()), 120)
        self.assertTrue(CAPTION.match(b.title()), "the death is still part of the game")
        b.press("Escape", 0.1)
        self.assertTrue(CAPTION.match(b.title()), "ESC pressed after the death")
        b.wait_for("the title screen after the death", lambda: b.title() == "Zorvan", 10)
        wait_whole_title(b)
        time.sleep(END_SHOWS_SECONDS)
        self.assertFalse(end_panel_shown(b), "ESC during the death ended the game")
        self.assert_title_picture()

        # The page showed each score the captions gave, once each, not at every frame.
        captions = b.evaluate("window.__captions")
        scores = [int(CAPTION.match(c).group(2)) for c in captions if CAPTION.match(c)]
        self.assertGreater(len(scores), 100)
        values = [v for at, v in enumerate(scores) if at == 0 or v != scores[at - 1]]
        shown = [text.split(" \u00b7 ") for text in b.evaluate("window.__scoresShown")
                 if text.startswith("Score")]
        self.assertEqual([score for score, best in shown], ["Score %d" % v for v in values])
        self.assertGreaterEqual(int(shown[-1][1].split()[1]), max(scores), "the best score")

        pressed = b.evaluate("window.__keys")
        self.assertTrue(pressed)
        self.assertEqual([k for k, prevented in pressed if not prevented], [],
                         "the game's keys must not scroll the page")

    def test_the_best_score_kept_by_the_browser(self):
        """A best score kept from before is shown and outlives a lower one; a missing or
        damaged one means none, and the next game's score becomes the best."""
        b = self.browser
        best = "document.getElementById('score').textContent"
        b.open(self.server.url, until=SCRIPTS_RAN)  # the storage of the page's host
        for kept, shown in ((None, ""), ("abc", ""), ("-3", ""), ("7.5", ""), ("4e1", ""),
                            ("1234567890", ""), ("41", "Best 41")):
            with self.subTest(kept=kept):
                keep = ("localStorage.removeItem('zorvan.best')" if kept is None else
                        "localStorage.setItem('zorvan.best', '%s')" % kept)
                b.evaluate(keep)
                b.open(self.server.url, until=SCRIPTS_RAN)
                self.assertEqual(b.evaluate(best), shown)
        # A game scored 0 after the kept 41, then after a damaged value.
        for kept, after in (("41", "41"), ("abc", "0")):
            with self.subTest(game_after=kept):
                b.evaluate("localStorage.setItem('zorvan.best', '%s')" % kept)
                self.open_title()
                self.start_game()
                b.press("Escape", 0.1)
                b.wait_for("the title", lambda: b.title() == "Zorvan", 5)
                self.assertEqual(b.evaluate(best), "Score 0 \u00b7 Best " + after)
                self.assertEqual(b.evaluate("localStorage.getItem('zorvan.best')"), after)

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

    def test_a_click_on_the_title_starts_a_game_and_its_sound(self):
        b = self.browser
        self.open_title()
        b.click_canvas()
        b.wait_for("a game started by a click", lambda: CAPTION.match(b.title()), 5)
        time.sleep(1.5)
        self.assertGreater(b.evaluate("window.__buffers"), 10)
        # The title sound or the level music, mixed by the game, reaches the device.
        self.assertGreater(b.evaluate("window.__loudest"), 0.01)
        # Screen readers have the score, in a polite live region.
        document = b.call("DOM.getDocument")["root"]["nodeId"]
        score = b.call("DOM.querySelector", nodeId=document, selector="#score")["nodeId"]
        node = b.call("Accessibility.getPartialAXTree", nodeId=score,
                      fetchRelatives=False)["nodes"][0]
        self.assertIn(("live", "polite"), [(p["name"], p["value"].get("value"))
                                           for p in node.get("properties", [])])
        texts = [n.get("name", {}).get("value") for n in b.call("Accessibility.getFullAXTree")
                 ["nodes"] if n["role"]["value"] == "StaticText"]
        self.assertIn("Score 0", texts)

    def test_escape_leaves_a_game_then_ends_and_play_again_restarts(self):
        b = self.browser
        self.open_title()
        # ESC pressed and let go during the title's stretch-in, when the game reads no
        # keys, does not end the game: it waits on its title, where RETURN still plays.
        self.start_game()
        b.evaluate("window.__escapeAtTitle = true")
        b.press("Escape", 0.1)
        b.wait_for("the title after ESC", lambda: b.title() == "Zorvan", 5)
        self.assertFalse(b.evaluate("window.__escapeAtTitle"), "ESC not pressed at the title")
        wait_whole_title(b)
        time.sleep(END_SHOWS_SECONDS)
        self.assertFalse(end_panel_shown(b), "ESC during the stretch-in ended the game")
        # ESC on the title ends it; Play again plays again.
        b.press("Escape", HOLD_SECONDS)
        b.wait_for("the end message", lambda: end_panel_shown(b), 5)
        self.assertEqual(b.evaluate("document.getElementById('ended-text').textContent"),
                         "The game has ended.")
        self.assertEqual(b.evaluate("document.getElementById('error').textContent"), "")
        x, y = b.centre("#again")
        for kind in ("mousePressed", "mouseReleased"):
            b.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)
        time.sleep(0.5)
        self.open_title(b.evaluate("location.href"))
        self.assert_title_picture()

    def test_what_the_page_says_when_a_file_cannot_be_had(self):
        """A file the game cannot read stops it with its own French line, and playing again
        would not help; a file the host does not have is said to be missing from it; a
        network failure, at the start or in the middle of the media, is said to be one, and
        trying again is offered. Behind the panel,
        neither the progress nor the controls are left."""
        # what is lost, how, the panel's first words, its detail, its French line (and the
        # game's status), the button offered
        cases = [
            ("Backgrounds/zorvan.png", "media", "The game stopped on an error (status 3).", "",
             "Erreur dans le chargement de l'image du menu", None),
            ("Sounds/Intro.mp3", "media", "The game stopped on an error (status 4).", "",
             "Erreur dans le chargement du son du menu", None),
            ("Sprites/Zozidizi.png", "media", "The game stopped on an error (status 3).", "",
             "Erreur dans le chargement de l'image du joueur", None),
            ("medias.data", "host", "a file is missing from the host",
             "medias.data is not on the host (404", "", None),
            ("zorvan.wasm", "network", "the network failed", "zorvan.wasm", "", "Try again"),
            ("medias.data", "cut", "the network failed", "medias.data", "", "Try again"),
        ]
        b = self.browser
        b.emulate(844, 390, 3, True)  # a phone, with its controls
        try:
            for lost, how, text, detail, line, again in cases:
                with self.subTest(lost=lost, how=how):
                    self.check_failure(lost, how, text, detail, line, again)
        finally:
            b.emulate(800, 700, 1, False)

    def check_failure(self, lost, how, text, detail, line, again):
        b = self.browser
        folder = tempfile.mkdtemp(prefix="zorvan-page-")
        try:
            page = os.path.join(folder, "page")
            if how == "media":
                medias = os.path.join(folder, "medias-source")
                shutil.copytree(MEDIAS, medias)
                os.remove(os.path.join(medias, lost))
                copy_of_page(page, medias)
            else:
                shutil.copytree(PAGE, page)
                if how == "host":
                    os.remove(os.path.join(page, lost))
            host = StaticHost(page)
            if how == "network":
                host.dropped.add("/" + lost)
            if how == "cut":  # past the title's files: the title shows, then the failure
                files, title_end = media_contents(page)
                host.cut("/" + lost, title_end + 1000)
            try:
                b.open(host.url)
                if lost == "Sprites/Zozidizi.png":
                    b.wait_for("the title", lambda: b.title() == "Zorvan", START_SECONDS)
                    wait_whole_title(b)
                    b.touch("touchStart", {1: b.centre("#canvas")})
                    b.touch("touchEnd", {})
                    # The page keeps the tap until the game's media are in.
                    b.wait_for("the game's media", lambda: game_medias_loaded(b), MEDIA_SECONDS)
                b.wait_for("the failure", lambda: end_panel_shown(b), START_SECONDS)
                shown = b.evaluate("""(() => {
                  const text = (id) => document.getElementById(id).textContent;
                  const again = document.getElementById('again');
                  const visible = (e) => e.checkVisibility({visibilityProperty: true});
                  return {text: text('ended-text'), detail: text('detail'), line: text('error'),
                          lang: document.getElementById('error').lang,
                          again: again.hidden ? null : again.textContent,
                          left: [...document.querySelectorAll(
                            '.touch-only, .progress, #loading, #notice')].filter(visible)
                            .map((e) => e.id || e.className)};
                })()""")
                self.assertIn(text, shown["text"])
                self.assertIn(detail, shown["detail"])
                self.assertEqual((shown["line"], shown["lang"]), (line, "fr"))
                self.assertEqual(shown["again"], again)
                self.assertEqual(shown["left"], [], "left behind the panel")
                if line:
                    self.assertIn(("error", line), b.console)
            finally:
                host.close()
        finally:
            shutil.rmtree(folder)


if __name__ == "__main__":
    unittest.main(verbosity=2)
