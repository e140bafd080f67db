"""The page with a keyboard and a gamepad alone, in headless chromium: Tab and Shift+Tab
move between the page's buttons, RETURN and the space bar press the one that has the
focus, and the game keeps its own keys meanwhile; once the game has ended, RETURN, the
space bar, a gamepad's A and Start play again. Run by tests/web/run.sh."""

import time
import unittest

from page_helpers import (CAPTION, HOLD_SECONDS, KEY_SECONDS, STRETCH_IN_SECONDS, Lost,
                          PageTestCase, end_panel_shown, game_medias_loaded, open_title,
                          wait_for_pose)

GAMES_TO_TRY = 6  # a ball may end a game before the guard was seen
POSE_SECONDS = 2
# Before the page's scripts: a gamepad of the standard mapping that the test presses, in
# place of the browser's.
PROBE = """
window.__pad = {index: 0, id: 'test pad', connected: true, mapping: 'standard', timestamp: 0,
                axes: [0, 0, 0, 0],
                buttons: Array.from({length: 17},
                                    () => ({pressed: false, touched: false, value: 0}))};
navigator.getGamepads = () => [window.__pad, null, null, null];
"""
PAD_BUTTONS = {"A": 0, "Start": 9}
FOCUSED = "document.activeElement.id || document.activeElement.tagName"


class KeyboardTest(PageTestCase):
    probe = PROBE

    def focused(self):
        return self.browser.evaluate(FOCUSED)

    def full_screen(self):
        return self.browser.evaluate("!!document.fullscreenElement")

    def start_from_the_picture(self):
        """RETURN with the focus on the picture starts a game."""
        b = self.browser
        b.wait_for("the title", lambda: b.title() == "Zorvan", 10)
        time.sleep(STRETCH_IN_SECONDS + 0.3)
        b.evaluate("document.getElementById('canvas').focus()")
        b.hold_until("Enter", lambda: CAPTION.match(b.title()), KEY_SECONDS, "a game")

    def test_tab_reaches_the_buttons_and_the_game_keeps_its_keys(self):
        b = self.browser
        open_title(b, self.host.url)
        b.wait_for("the game's media", lambda: game_medias_loaded(b), 20)
        forward = []
        for _ in range(2):
            b.tap_key("Tab")
            forward.append(self.focused())
        self.assertEqual(forward, ["canvas", "fullscreen"])
        b.tap_key("Tab", shift=True)
        self.assertEqual(self.focused(), "canvas")
        b.tap_key("Tab")

        # On the focused Full screen, RETURN presses it, the space bar presses it again;
        # neither reaches the game, which stays on its title.
        for key, full in (("Enter", True), ("Space", False)):
            b.tap_key(key)
            b.wait_for("full screen %s after %s" % ("on" if full else "off", key),
                       lambda: self.full_screen() == full, 5)
            self.assertEqual(self.focused(), "fullscreen")
        time.sleep(0.5)
        self.assertEqual(b.title(), "Zorvan", "a key for the button started a game")

        # With the focus on a button in a game, the arrows and ESC are still the game's.
        for attempt in range(GAMES_TO_TRY):
            self.start_from_the_picture()
            b.tap_key("Tab")
            self.assertEqual(self.focused(), "fullscreen")
            b.key("ArrowUp", True)
            try:
                wait_for_pose(b, "high", "right", POSE_SECONDS)
                break
            except Lost:
                continue
            finally:
                b.key("ArrowUp", False)
        else:
            self.fail("every game was lost before the guard could be seen")
        b.press("Escape", 0.1)
        b.wait_for("the title after ESC", lambda: b.title() == "Zorvan", 5)
        self.assertFalse(self.full_screen())

    def press_pad(self, button, down):
        value = "true" if down else "false"
        self.browser.evaluate("window.__pad.buttons[%d] = {pressed: %s, touched: %s, value: %d}"
                              % (PAD_BUTTONS[button], value, value, 1 if down else 0))

    def test_the_end_panel_plays_again_from_the_keys_and_a_gamepad(self):
        b = self.browser
        # how, and where the focus is: on Play again, where the panel puts it, or let go
        for how, focus in (("Enter", "again"), ("Space", "BODY"), ("A", "BODY"),
                           ("Start", "again")):
            with self.subTest(how=how):
                open_title(b, self.host.url)
                b.press("Escape", HOLD_SECONDS)
                b.wait_for("the end panel", lambda: end_panel_shown(b), 5)
                self.assertEqual(self.focused(), "again")
                if focus == "BODY":
                    b.evaluate("document.activeElement.blur()")
                self.assertEqual(self.focused(), focus)
                b.evaluate("window.__ended = true")
                if how in PAD_BUTTONS:
                    self.press_pad(how, True)
                else:
                    b.tap_key(how)

                def played_again():
                    try:
                        return b.evaluate("!window.__ended")
                    except RuntimeError:
                        return False  # between two documents
                b.wait_for("the page again after %s" % how, played_again, 10)
                if how in PAD_BUTTONS:
                    self.press_pad(how, False)


if __name__ == "__main__":
    unittest.main(verbosity=2)
