#!/usr/bin/python3
"""The same scripted game (frame_script.cpp preloaded, on a clock of its own) played by
the amd64 game twice and by the arm64 game under qemu, each on an Xvfb of its own: every
frame must draw the same textures at the same places, float for float (the traces are
the same bytes), and the pictures of the frames the script names must show the same.

The amd64 game twice first: what differs between two of its own runs would be the
script's fault, or the game's, not arm64's. The pictures come from Mesa's software
renderer, whose own rounding of a texture's filtering differs a little from one processor
to the other: the arm64 pictures may differ from the amd64 ones by a few levels, and a few
pixels on the edge of a turned ball by more, as the figures printed show.

    same_frames.py --script FILE --medias DIR --amd64 GAME PRELOAD --arm64 GAME PRELOAD

An arm64 GAME is a script that starts the game through qemu: its preload is handed to the
game alone (QEMU_SET_ENV), not to the script."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
from support import processes  # noqa: E402
from support.xdisplay import Xvfb  # noqa: E402

# Long enough for the slowest machine; the game's own clock never waits, so the game is
# judged on what it drew, not on how fast.
GAME_SECONDS = 900
SHOT_STEP = re.compile(r"^(\d+) shot (\S+)$", re.MULTILINE)
KEY_DOWN = re.compile(r"^(\d+) down \S+$", re.MULTILINE)
# The arm64 pictures against the amd64 ones: a few levels for the renderer's rounding,
# and a handful of pixels more on the edge of a turned ball.
LEVELS = 2
PIXELS_BEYOND = 16
LIT = 24  # a pixel whose brightest channel is above this is not black
MOSTLY_LIT = 0.9


def play(name, game, preload, script, medias, out, arm64):
    os.makedirs(out)
    folder = tempfile.mkdtemp(prefix=f"zorvan-frames-{name}-")
    try:
        os.symlink(medias, os.path.join(folder, "Medias"))
        env = {key: value for key, value in os.environ.items()
               if key not in ("LD_PRELOAD", "LD_LIBRARY_PATH")}
        env.update(SDL_AUDIODRIVER="dummy", ZORVAN_FRAME_SCRIPT=script, ZORVAN_FRAME_OUT=out)
        if arm64:
            env["QEMU_SET_ENV"] = f"LD_PRELOAD={preload}"
        else:
            env["LD_PRELOAD"] = preload
        with Xvfb() as display:
            game_process = subprocess.Popen([game], cwd=folder, env=display.environment(env),
                                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                            stderr=subprocess.STDOUT, text=True,
                                            preexec_fn=processes.dies_with_parent)
            try:
                said, _ = game_process.communicate(timeout=GAME_SECONDS)
            except subprocess.TimeoutExpired:
                game_process.kill()
                raise AssertionError(f"{name}: the scripted game did not end in "
                                     f"{GAME_SECONDS} s") from None
        if game_process.returncode != 0:
            raise AssertionError(f"{name}: the scripted game ended with status "
                                 f"{game_process.returncode}: {said}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    with open(os.path.join(out, "trace.txt"), encoding="ascii") as trace:
        return trace.read()


def first_difference(a, b):
    """The frame and the line where two traces part."""
    frame = 0
    for line_a, line_b in zip(a.splitlines(), b.splitlines()):
        if line_a != line_b:
            return f"frame {frame}: {line_a!r} against {line_b!r}"
        if line_a.startswith("f "):
            frame = int(line_a[2:])
    return f"one trace ends first (after frame {frame})"


def check_trace(trace, script_text):
    frames = trace.count("\nf ")
    # The last key pressed ends it (ESC on the title screen).
    last_key = max(int(frame) for frame in KEY_DOWN.findall(script_text))
    if frames < last_key:
        raise AssertionError(f"the game ended after {frames} frames, before the script's "
                             f"last key at frame {last_key}")
    floats = len(re.findall(r"^[vtTR] ", trace, re.MULTILINE))
    print(f"trace: {frames} frames, {floats} calls with floats, {len(trace)} bytes")


def picture(folder, name):
    return np.asarray(Image.open(os.path.join(folder, f"{name}.ppm")).convert("RGB"),
                      dtype=np.int16)


def compare_pictures(shots, amd64, amd64_again, arm64):
    for _, name in shots:
        first = picture(amd64, name)
        if not np.array_equal(first, picture(amd64_again, name)):
            raise AssertionError(f"{name}: two amd64 runs drew different pictures")
        lit = float((first.max(axis=2) > LIT).mean())
        if lit < MOSTLY_LIT:
            raise AssertionError(f"{name}: the picture is dark ({lit:.0%} lit): no game was "
                                 "on at that frame; do the script's frames still fit the "
                                 "title's and the game's?")
        difference = np.abs(picture(arm64, name) - first).max(axis=2)
        beyond = int((difference > LEVELS).sum())
        print(f"picture {name}: {int((difference > 0).sum())} pixels differ, "
              f"{beyond} by more than {LEVELS} levels (most {int(difference.max())})")
        if beyond > PIXELS_BEYOND:
            raise AssertionError(f"{name}: the arm64 picture differs from the amd64 one by "
                                 f"more than {LEVELS} levels in {beyond} pixels")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    parser.add_argument("--medias", required=True)
    parser.add_argument("--amd64", nargs=2, required=True, metavar=("GAME", "PRELOAD"))
    parser.add_argument("--arm64", nargs=2, required=True, metavar=("GAME", "PRELOAD"))
    args = parser.parse_args()
    script = os.path.abspath(args.script)
    medias = os.path.abspath(args.medias)
    with open(script, encoding="ascii") as text:
        script_text = text.read()
    shots = SHOT_STEP.findall(script_text)

    with tempfile.TemporaryDirectory(prefix="zorvan-frames-") as out:
        runs = {}
        for name, (game, preload), arm64 in (("amd64", args.amd64, False),
                                              ("amd64_again", args.amd64, False),
                                              ("arm64", args.arm64, True)):
            runs[name] = play(name, os.path.abspath(game), os.path.abspath(preload), script,
                              medias, os.path.join(out, name), arm64)
        check_trace(runs["amd64"], script_text)
        if runs["amd64_again"] != runs["amd64"]:
            raise AssertionError("two amd64 runs of the script drew differently, at "
                                 + first_difference(runs["amd64"], runs["amd64_again"]))
        if runs["arm64"] != runs["amd64"]:
            raise AssertionError("the arm64 game drew differently from the amd64 one, at "
                                 + first_difference(runs["amd64"], runs["arm64"]))
        print("trace: the arm64 game drew every frame as the amd64 one, float for float")
        compare_pictures(shots, *(os.path.join(out, name)
                                  for name in ("amd64", "amd64_again", "arm64")))
    print("same frames on amd64 and arm64")


if __name__ == "__main__":
    main()
