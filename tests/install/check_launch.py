#!/usr/bin/python3
"""Starts an installed Zorvan by the launcher's name, from a folder without Medias, on a
display of its own, and plays it as a person would: the title picture fills the window,
RETURN starts a game, ESC brings the title back and ESC again quits with status 0.

    check_launch.py LAUNCHER_DIR DATA_DIR [--compat-dir DIR]

LAUNCHER_DIR goes first on PATH and the game is started as plain "zorvan". DATA_DIR is the
installed data folder, whose pictures the screenshots are compared with. With --compat-dir
the game runs on the SDL 1.2 library in DIR (sdl12-compat, SDL 1.2 over SDL2), and the test
checks that it is that library, not the classic one, that the game has loaded."""

import argparse
import os
import sys
import tempfile

import numpy as np
from PIL import Image

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Display, Game, wait_for  # noqa: E402

TITLE_CAPTION = r"Zorvan"
GAME_CAPTION = r"Zorvan ; FPS : \d+ ; Score : \d+"
# Mean difference per channel (0..255) under which a screenshot shows a given picture;
# what stays is the texture's filtering and, in a game, the fighter and the balls. The
# title and the playfield pictures differ by about 34, either of them and black by 86.
SAME_PICTURE = 4.0
SCENE_OVER_BACKGROUND = 10.0
LIT = 24  # a pixel whose brightest channel is above this is not black
MOSTLY_LIT = 0.9  # share of lit pixels in a window that shows the title or the playfield


def difference(shot, picture):
    return float(np.abs(np.asarray(shot, np.int16) - np.asarray(picture, np.int16)).mean())


def lit_share(shot):
    return float((np.asarray(shot).max(axis=2) > LIT).mean())


def picture(data_dir, name):
    return Image.open(os.path.join(data_dir, "Medias", "Backgrounds", name)).convert("RGB")


def wait_for_picture(game, reference, tolerance, what):
    """Screenshots until one is within tolerance of reference and not black; returns it."""
    last = {}

    def probe():
        game.check_running()
        shot = game.screenshot()
        if shot.size != reference.size:
            raise AssertionError(f"the window is {shot.size}, not {reference.size}")
        last["shot"], last["diff"] = shot, difference(shot, reference)
        return last["diff"] < tolerance

    try:
        wait_for(what, probe, timeout=15, interval=0.3)
    except AssertionError:
        raise AssertionError(f"the window never showed {what}: mean difference "
                             f"{last.get('diff')} (at most {tolerance})") from None
    lit = lit_share(last["shot"])
    print(f"{what}: mean difference {last['diff']:.2f}, {lit:.0%} of the window lit")
    if lit < MOSTLY_LIT:
        raise AssertionError(f"the window is dark: {lit:.0%} of it lit")
    return last["shot"]


def check_runtime(game, compat_dir):
    sdl = {path for path in game.mapped_libraries() if "libSDL-1.2" in path}
    if not sdl:
        raise AssertionError("the game has no SDL 1.2 library loaded")
    inside = {os.path.realpath(path).startswith(os.path.realpath(compat_dir) + os.sep)
              for path in sdl} if compat_dir else {False}
    wanted = compat_dir is not None
    if inside != {wanted}:
        raise AssertionError(f"the game loaded {sorted(sdl)}, expected "
                             + (f"the one in {compat_dir}" if wanted else "the classic one"))
    print("SDL 1.2 runtime:", ", ".join(sorted(sdl)))


def play(launcher_dir, data_dir, compat_dir=None):
    env = {key: value for key, value in os.environ.items() if key != "LD_LIBRARY_PATH"}
    env["PATH"] = os.path.abspath(launcher_dir) + os.pathsep + env.get("PATH", "/usr/bin:/bin")
    env["SDL_AUDIODRIVER"] = "dummy"
    if compat_dir:
        if not os.path.exists(os.path.join(compat_dir, "libSDL-1.2.so.0")):
            raise AssertionError(f"no libSDL-1.2.so.0 in {compat_dir}: install "
                                 "libsdl1.2-compat (tools/setup.sh does)")
        env["LD_LIBRARY_PATH"] = compat_dir

    with Display() as display, tempfile.TemporaryDirectory() as elsewhere:
        env["DISPLAY"] = display.name
        game = Game(display, ["zorvan"], cwd=elsewhere, env=env)
        try:
            game.find_window()
            game.wait_caption(TITLE_CAPTION)
            check_runtime(game, compat_dir)

            wait_for_picture(game, picture(data_dir, "zorvan.png"), SAME_PICTURE,
                             "the title picture")

            caption = game.press("Return", lambda: game.wait_caption(GAME_CAPTION))
            print("in a game:", caption)
            wait_for_picture(game, picture(data_dir, "Background.png"), SCENE_OVER_BACKGROUND,
                             "the playfield")

            game.press("Escape", lambda: game.wait_caption(TITLE_CAPTION))
            status = game.press("Escape", lambda: game.wait_exit(timeout=15))
            if status != 0:
                raise AssertionError(f"ESC on the title ended the game with status {status}")
        finally:
            game.stop()
    print("played from", "sdl12-compat" if compat_dir else "the classic SDL 1.2 runtime")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("launcher_dir")
    parser.add_argument("data_dir")
    parser.add_argument("--compat-dir")
    args = parser.parse_args()
    play(args.launcher_dir, args.data_dir, args.compat_dir)


if __name__ == "__main__":
    main()
