#!/usr/bin/python3
"""Starts an installed Zorvan by the launcher's name, from a folder without Medias, on a
display of its own, and plays it as a person would: the title picture fills the window,
RETURN starts a game, ESC brings the title back and ESC again quits with status 0.

    check_launch.py LAUNCHER_DIR DATA_DIR [--compat-dir DIR] [--program PATH]

LAUNCHER_DIR goes first on PATH and the game is started as plain "zorvan". DATA_DIR is the
installed data folder, whose pictures the screenshots are compared with. With --compat-dir
the game runs on the SDL 1.2 library in DIR (sdl12-compat, SDL 1.2 over SDL2), and the test
checks that it is that library, not the classic one, that the game has loaded. With
--program the game's binary itself is started by that full path, without the launcher,
and finds its data from its own place."""

import argparse
import os
import re
import sys
import tempfile

import numpy as np
from PIL import Image

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
from support import runtimes, screenshots  # noqa: E402
from support.program import Program  # noqa: E402
from support.waiting import wait_for  # noqa: E402
from support.xdisplay import Xvfb  # noqa: E402

TITLE_CAPTION = re.compile(r"Zorvan")
GAME_CAPTION = re.compile(r"Zorvan ; FPS : \d+ ; Score : \d+")
SCREEN = "1024x768x24"
WINDOW_SECONDS = 20
CAPTION_SECONDS = 15
PICTURE_SECONDS = 15
SCREENSHOT_INTERVAL = 0.3
EXIT_SECONDS = 15
# Mean difference per channel (0..255) under which a screenshot shows a given picture;
# what stays is the texture's filtering and, in a game, the fighter and the balls. The
# title and the playfield pictures differ by about 34, either of them and black by 86.
SAME_PICTURE = 4.0
SCENE_OVER_BACKGROUND = 10.0
LIT = 24  # a pixel whose brightest channel is above this is not black
MOSTLY_LIT = 0.9  # share of lit pixels in a window that shows the title or the playfield


def lit_share(shot):
    return float((np.asarray(shot).max(axis=2) > LIT).mean())


def picture(data_dir, name):
    return Image.open(os.path.join(data_dir, "Medias", "Backgrounds", name)).convert("RGB")


def wait_for_picture(game, reference, tolerance, what):
    """Screenshots until one is within tolerance of reference and not black; returns it."""
    last = {}

    def probe():
        game.fail_if_exited(what)
        shot = screenshots.grab_window(game.display, game.window)
        if shot.size != reference.size:
            raise AssertionError(f"the window is {shot.size}, not {reference.size}")
        last["shot"], last["diff"] = shot, screenshots.mean_difference(shot, reference)
        return last["diff"] < tolerance

    try:
        wait_for(probe, PICTURE_SECONDS, what, interval=SCREENSHOT_INTERVAL)
    except AssertionError:
        raise AssertionError(f"the window never showed {what}: mean difference "
                             f"{last.get('diff')} (at most {tolerance})") from None
    lit = lit_share(last["shot"])
    print(f"{what}: mean difference {last['diff']:.2f}, {lit:.0%} of the window lit")
    if lit < MOSTLY_LIT:
        raise AssertionError(f"the window is dark: {lit:.0%} of it lit")
    return last["shot"]


def check_runtime(game, compat_dir):
    sdl = runtimes.check_loaded(game.process.pid, compat_dir)
    print("SDL 1.2 runtime:", ", ".join(sorted(sdl)))


def caption_like(game, pattern):
    return game.caption_if(pattern.fullmatch)


def wait_caption(game, pattern, what):
    return game.wait_caption(pattern.fullmatch, CAPTION_SECONDS, what)


def play(launcher_dir, data_dir, compat_dir=None, program=None):
    env = {key: value for key, value in os.environ.items() if key != "LD_LIBRARY_PATH"}
    env["PATH"] = os.path.abspath(launcher_dir) + os.pathsep + env.get("PATH", "/usr/bin:/bin")
    env["SDL_AUDIODRIVER"] = "dummy"
    if compat_dir:
        runtimes.check_compat_dir(compat_dir)
        env["LD_LIBRARY_PATH"] = compat_dir

    # The launcher is a script: the game and the shell are stopped as one process group.
    # No player's settings reach the game: it keeps its own in the folder it starts from.
    with Xvfb(SCREEN) as display, tempfile.TemporaryDirectory() as elsewhere, \
            Program(display, [os.path.abspath(program) if program else "zorvan"], cwd=elsewhere,
                    env=display.environment(dict(env, XDG_CONFIG_HOME=elsewhere)),
                    group=True, caption_property="WM_NAME") as game:
        game.wait_window("^Zorvan", WINDOW_SECONDS, visible_only=True)
        wait_caption(game, TITLE_CAPTION, "the title's caption")
        check_runtime(game, compat_dir)

        wait_for_picture(game, picture(data_dir, "zorvan.png"), SAME_PICTURE,
                         "the title picture")

        caption = game.press("Return", lambda: caption_like(game, GAME_CAPTION),
                             CAPTION_SECONDS, "a game's caption after RETURN")
        print("in a game:", caption)
        wait_for_picture(game, picture(data_dir, "Background.png"), SCENE_OVER_BACKGROUND,
                         "the playfield")

        game.press("Escape", lambda: caption_like(game, TITLE_CAPTION), CAPTION_SECONDS,
                   "the title's caption after ESC")
        game.press("Escape", lambda: not game.alive(), EXIT_SECONDS,
                   "the game to end at ESC on the title")
        status = game.wait_exit(0)
        if status != 0:
            raise AssertionError(f"ESC on the title ended the game with status {status}")
    print("played from", "sdl12-compat" if compat_dir else "the classic SDL 1.2 runtime",
          "started as %s" % (program or "zorvan"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("launcher_dir")
    parser.add_argument("data_dir")
    parser.add_argument("--compat-dir")
    parser.add_argument("--program")
    args = parser.parse_args()
    play(args.launcher_dir, args.data_dir, args.compat_dir, args.program)


if __name__ == "__main__":
    main()
