"""The display going away under the game, on the SDL 1.2 runtime run.py was given: its X
server killed or its connection cut, on the title screen, during a game and during the
death sequence. The game must end by itself with status 5 and one line that says why,
whatever the runtime would do on a dead connection (the exit's usual clean-up closes the
window, which needs the display).

Each case prints the time the game took to end ("== lost display figures: ...")."""

import signal
import time
import unittest

import scenes
import settings
from game import Game
from playing import let_the_ball_through, wait_death
from support import runtimes
from support.x_proxy import XProxy

LOST_LINE = "Connexion a l'affichage perdue"
LOST_STATUS = 5
# A hang guard, not a measure: a game that handles the loss ends within a second, one that
# waits on its dead display never does. A sanitized build on a loaded machine is slow.
END_SECONDS = 15
TITLE_SECONDS = 15  # for the title picture to be drawn by a sanitized build


def kill_server(number):
    return lambda game: game.display.end(number)


def kill_window(game):
    """The X server drops the game's connection, as a desktop's "force quit" makes it do."""
    game.display.run("xdotool", "windowkill", game.window)


def on_the_title(game):
    game.wait_screen(scenes.shows_title, TITLE_SECONDS, "the title picture")


def in_a_game(game):
    game.start_game()


def in_the_death(game):
    game.start_game()
    let_the_ball_through(game)
    wait_death(game)


# (what, where the game is, how its display goes)
CASES = [
    ("the X server terminated on the title screen", on_the_title, kill_server(signal.SIGTERM)),
    ("the X server killed during a game", in_a_game, kill_server(signal.SIGKILL)),
    ("the X server killed during the death", in_the_death, kill_server(signal.SIGKILL)),
    ("the game's connection cut during a game", in_a_game, kill_window),
]


class LostDisplay(unittest.TestCase):
    def test_the_game_ends_with_its_line(self):
        figures = {}
        for what, reach, lose in CASES:
            with self.subTest(what), Game() as game:
                game.wait_title()
                runtimes.check_loaded(game.process.pid, settings.compat_dir)
                reach(game)
                lost_at = time.monotonic()
                lose(game)
                status = game.wait_exit(END_SECONDS)
                figures[what] = round(time.monotonic() - lost_at, 2)
                self.assertEqual((status, game.stderr_lines()), (LOST_STATUS, [LOST_LINE]))
        print("\n== lost display figures: %s: seconds to end %s" %
              ("sdl12-compat" if settings.compat_dir else "classic", figures), flush=True)

    def test_a_write_to_a_display_gone_ends_it_with_its_line(self):
        """A connection that takes nothing more from the game, while what the server says
        still reaches it: the game's next request cannot be written (a write to a peer gone
        raises SIGPIPE) before any read could tell it the display is lost."""
        game = Game()
        with XProxy(lambda: game.display.name) as proxy:
            game.extra_env["DISPLAY"] = proxy.name
            with game:
                game.wait_title()
                game.start_game()
                self.assertGreater(proxy.stop_taking(), 0, "the game's connections")
                status = game.wait_exit(END_SECONDS)
                self.assertEqual((status, game.stderr_lines()), (LOST_STATUS, [LOST_LINE]))


if __name__ == "__main__":
    unittest.main(verbosity=2)
