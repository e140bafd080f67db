"""The game played with fingers and with a gamepad, on an emulated phone in headless
chromium: a tap on the title starts a game, each control holds its key while a finger is
on it, two fingers hold two keys, Leave is ESC, a game played by touch to its end comes
back to the title (Leave tapped during the death does not end the game), Quit ends it from
the title where Leave is not, and a gamepad's d-pad and buttons reach the game as the keys
do. The fighter's pose is read from screenshots. Run by tests/web/run.sh."""

import time
import unittest

from page_helpers import (CAPTION, END_SHOWS_SECONDS, KEY_SECONDS, MEDIA_SECONDS,
                          STRETCH_IN_SECONDS, Lost, PageTestCase, end_panel_shown,
                          fighter_lies_dead, game_medias_loaded, notice, open_title, overlap,
                          wait_for_pose, wait_whole_title)

PHONE = (390, 844, 3)
GAMES_TO_TRY = 6  # a ball may end a game before every pose was seen
POSE_SECONDS = 2
DEATH_SECONDS = 120

# Before the page's scripts: every key event of the page, and whether the page's audio
# contexts run; a gamepad of the standard mapping that the test presses, in place of the
# browser's.
PROBE = """
window.__keys = [];
for (const type of ['keydown', 'keyup'])
  window.addEventListener(type, (e) => window.__keys.push([type, e.key, e.code, e.keyCode]),
                          true);
window.__contexts = [];
const AudioContextOriginal = window.AudioContext;
window.AudioContext = function (options) {
  const context = new AudioContextOriginal(options);
  window.__contexts.push(context);
  return context;
};
window.AudioContext.prototype = AudioContextOriginal.prototype;
window.__pad = {index: 0, id: 'test pad', connected: true, mapping: 'standard', timestamp: 0,
                axes: [0, 0, 0, 0],
                buttons: Array.from({length: 17},
                                    () => ({pressed: false, touched: false, value: 0}))};
window.__padShown = false;
navigator.getGamepads = () => [window.__padShown ? window.__pad : null, null, null, null];
"""
KEY_CODES = {"Enter": 13, "Escape": 27, "ArrowLeft": 37, "ArrowUp": 38, "ArrowRight": 39,
             "ArrowDown": 40}
PAD_BUTTONS = {"A": 0, "Back": 8, "Start": 9, "Up": 12, "Down": 13, "Left": 14, "Right": 15}


class TouchTest(PageTestCase):
    probe = PROBE

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.browser.emulate(*PHONE, touch=True)

    # A finger on a control or the picture, found by its name.
    def finger_on(self, finger, label, fingers):
        fingers[finger] = self.browser.centre('[aria-label="%s"]' % label)
        self.browser.touch("touchStart", fingers)

    def lift(self, finger, fingers):
        del fingers[finger]
        self.browser.touch("touchEnd", fingers)

    def tap(self, selector):
        b = self.browser
        b.touch("touchStart", {1: b.centre(selector)})
        time.sleep(0.15)
        b.touch("touchEnd", {})

    def keys_since(self, mark):
        return self.browser.evaluate("window.__keys.slice(%d)" % mark)

    def key_mark(self):
        return self.browser.evaluate("window.__keys.length")

    def start_game(self):
        b = self.browser
        b.wait_for("the title screen", lambda: b.title() == "Zorvan", 10)
        time.sleep(STRETCH_IN_SECONDS + 0.3)
        self.tap("#canvas")
        # The page keeps the tap until the game's media are in.
        b.wait_for("the game's media", lambda: game_medias_loaded(b), MEDIA_SECONDS)
        b.wait_for("a game started by a tap", lambda: CAPTION.match(b.title()), KEY_SECONDS)

    def wait_for_pose(self, guard, facing):
        wait_for_pose(self.browser, guard, facing, POSE_SECONDS)

    def play_the_controls(self):
        """One game's worth of touches and what each must show. A game lost meanwhile
        leaves no finger on the screen: the next tap is a touch of its own."""
        fingers = {}
        try:
            self.touch_the_controls(fingers)
        except Lost:
            if fingers:
                self.browser.touch("touchEnd", {})
            raise

    def touch_the_controls(self, fingers):
        b = self.browser
        # Holding High guard shows the high guard.
        self.finger_on(1, "High guard", fingers)
        self.wait_for_pose("high", "right")
        # Sliding off the control lets go of UP there and then.
        mark = self.key_mark()
        x, y = fingers[1]
        fingers[1] = (x - 150, y - 250)
        b.touch("touchMove", fingers)
        b.wait_for("UP let go", lambda: ["keyup", "ArrowUp", "ArrowUp", 38]
                   in self.keys_since(mark), 2)
        self.lift(1, fingers)
        # Turn left faces left and keeps the guard...
        self.finger_on(1, "Turn left", fingers)
        self.wait_for_pose("high", "left")
        # ...and with it still held, a second finger on High guard hands both keys to the
        # fighter: UP raises the guard, LEFT while facing left brings back the middle one.
        # Had LEFT been let go, the high guard would show.
        self.finger_on(2, "High guard", fingers)
        self.wait_for_pose("middle", "left")
        self.lift(2, fingers)
        # A finger slid off Turn left lets LEFT go: High guard alone then shows the high guard.
        x, y = fingers[1]
        fingers[1] = (x + 5, y - 300)
        b.touch("touchMove", fingers)
        self.lift(1, fingers)
        self.finger_on(1, "High guard", fingers)
        self.wait_for_pose("high", "left")
        self.lift(1, fingers)

    def test_a_tap_starts_a_game_and_the_controls_play_it(self):
        b = self.browser
        open_title(b, self.host.url)
        self.assertEqual(notice(b), "Tap to play")
        mark = self.key_mark()
        for attempt in range(GAMES_TO_TRY):
            self.start_game()
            if attempt == 0:
                self.assertEqual(self.keys_since(mark)[:2], [["keydown", "Enter", "Enter", 13],
                                                             ["keyup", "Enter", "Enter", 13]])
                self.assertEqual(CAPTION.match(b.title()).group(2), "0")
                self.assertIn("Leave: back to the title", notice(b))
                # The first tap also started the sound.
                b.wait_for("running sound", lambda: b.evaluate(
                    "window.__contexts.some((c) => c.state === 'running')"), 5)
            try:
                self.play_the_controls()
                break
            except Lost:
                continue
        else:
            self.fail("every game was lost before the controls could be tried")
        # Leave is ESC: the game ends and the title comes back.
        if CAPTION.match(b.title()):
            self.tap('[aria-label="Leave"]')
        b.wait_for("the title after Leave", lambda: b.title() == "Zorvan", 5)
        # Every key the controls sent is the one a keyboard sends, and none is left held.
        keys = self.keys_since(mark)
        for kind, key, code, key_code in keys:
            self.assertEqual((code, key_code), (key, KEY_CODES[key]))
        held = {}
        for kind, key, _, _ in keys:
            held[key] = held.get(key, 0) + (1 if kind == "keydown" else -1)
            self.assertIn(held[key], (0, 1), "a second press of a held %s" % key)
        self.assertEqual({k: v for k, v in held.items() if v}, {})

    def visible(self, selector):
        return self.browser.evaluate("getComputedStyle(document.querySelector('%s'))"
                                     ".visibility === 'visible'" % selector)

    def test_a_game_played_by_touch_ends_and_the_title_returns(self):
        b = self.browser
        open_title(b, self.host.url)
        self.start_game()
        # Facing left with nothing held, the first ball from the right kills him.
        self.tap('[aria-label="Turn left"]')
        b.wait_for("the death picture", lambda: fighter_lies_dead(b.canvas()), DEATH_SECONDS)
        # Leave tapped twice during the death, when the game reads nothing, is not carried
        # into the title: the game goes on to its title and waits there.
        self.assertTrue(self.visible("#leave"))
        mark = self.key_mark()
        for _ in range(2):
            self.tap('[aria-label="Leave"]')
        self.assertTrue(CAPTION.match(b.title()), "Leave tapped after the death")
        self.assertEqual([key for _, key, _, _ in self.keys_since(mark)], ["Escape"] * 4)
        b.wait_for("the title after the death", lambda: b.title() == "Zorvan", 10)
        wait_whole_title(b)
        time.sleep(END_SHOWS_SECONDS)
        self.assertFalse(end_panel_shown(b), "Leave during the death ended the game")
        self.start_game()  # and a tap starts the next one

    def test_quit_ends_the_game_from_the_title_and_leave_is_not_there(self):
        """On the title, Leave is gone and a tap where it was does nothing; Quit, apart
        from it, ends the game, even tapped during the stretch-in, when the game reads
        no keys."""
        b = self.browser
        open_title(b, self.host.url, wait_for_stretch_in=False)
        self.assertFalse(self.visible("#leave"))
        self.assertTrue(self.visible("#quit"))
        leave, quit = ([x, y, x + w, y + h] for x, y, w, h in (b.box("#leave"), b.box("#quit")))
        self.assertFalse(overlap(leave, quit), "Quit where Leave is in a game")
        mark = self.key_mark()
        self.tap("#leave")
        self.tap("#quit")
        b.wait_for("the end panel after Quit", lambda: end_panel_shown(b), 5)
        self.assertEqual(b.evaluate("document.getElementById('ended-text').textContent"),
                         "The game has ended.")
        self.assertEqual([(kind, key) for kind, key, _, _ in self.keys_since(mark)],
                         [("keydown", "Escape"), ("keyup", "Escape")])

    def press_pad(self, button, down):
        value = "true" if down else "false"
        self.browser.evaluate("window.__pad.buttons[%d] = {pressed: %s, touched: %s, value: %d}"
                              % (PAD_BUTTONS[button], value, value, 1 if down else 0))

    def test_a_gamepad_plays_through_the_same_keys(self):
        b = self.browser
        open_title(b, self.host.url)
        b.evaluate("window.__padShown = true")
        mark = self.key_mark()
        for attempt in range(GAMES_TO_TRY):
            b.wait_for("the title screen", lambda: b.title() == "Zorvan", 10)
            self.press_pad("A", True)
            b.wait_for("a game started with A", lambda: CAPTION.match(b.title()), KEY_SECONDS)
            self.press_pad("A", False)
            self.assertIn("Back: back to the title", notice(b))
            self.assertFalse(b.evaluate("document.getElementById('page')"
                                        ".classList.contains('touch')"))
            try:
                self.press_pad("Up", True)
                self.wait_for_pose("high", "right")
                self.press_pad("Up", False)
                b.evaluate("window.__pad.axes[0] = -0.9")  # the left stick, leaning left
                self.wait_for_pose("high", "left")
                b.evaluate("window.__pad.axes[0] = 0")
                self.press_pad("Down", True)
                self.wait_for_pose("low", "left")
                self.press_pad("Down", False)
                break
            except Lost:
                for button in PAD_BUTTONS:
                    self.press_pad(button, False)
                b.evaluate("window.__pad.axes[0] = 0")
        else:
            self.fail("every game was lost before the gamepad could be tried")
        self.press_pad("Back", True)
        b.wait_for("the title after Back", lambda: b.title() == "Zorvan", 5)
        self.press_pad("Back", False)
        time.sleep(0.3)
        keys = [(kind, key) for kind, key, code, key_code in self.keys_since(mark)]
        for key in ("Enter", "ArrowUp", "ArrowLeft", "ArrowDown", "Escape"):
            self.assertIn(("keydown", key), keys)
            self.assertIn(("keyup", key), keys)
        for kind, key, code, key_code in self.keys_since(mark):
            self.assertEqual((code, key_code), (key, KEY_CODES[key]))


if __name__ == "__main__":
    unittest.main(verbosity=2)
