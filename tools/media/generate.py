#!/usr/bin/python3
"""Makes every picture and sound the game reads, from code, into a media folder:

    /usr/bin/python3 tools/media/generate.py Medias

The output is the same byte for byte on every run (seeded noise, no time stamps)."""

import os
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import balls  # noqa: E402
import encode  # noqa: E402
import fighter  # noqa: E402
import music  # noqa: E402
import scenery  # noqa: E402
import sfx  # noqa: E402
import title  # noqa: E402
from canvas import save_png  # noqa: E402

LOUDNESS_DB = -14.0  # every sound is levelled to this, so none drowns the others

# name, maker, mono, kilobits a second
SOUNDS = (
    ("Sounds/Intro.mp3", sfx.intro, False, 160),
    ("Sounds/Hit.mp3", sfx.hit, True, 128),
    ("Sounds/Die.mp3", sfx.die, False, 160),
    ("Music/Zorvan.mp3", music.render, False, 192),
)


def pictures():
    yield "Backgrounds/zorvan.png", title.make_title()
    yield "Backgrounds/Background.png", scenery.make_background()
    yield "Sprites/Zozidizi.png", fighter.make_sheet()
    yield "Sprites/Die.png", fighter.make_die()
    for i, ball in enumerate(balls.make_balls(), start=1):
        yield f"Sprites/Ball{i}.png", ball


def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} MEDIA_FOLDER", file=sys.stderr)
        return 2
    out = Path(argv[1])
    for name, image in pictures():
        path = out / name
        path.parent.mkdir(parents=True, exist_ok=True)
        save_png(image, path)
        print(path)
    with tempfile.TemporaryDirectory() as work:
        for name, make, mono, kbps in SOUNDS:
            path = out / name
            path.parent.mkdir(parents=True, exist_ok=True)
            wav = Path(work) / (path.stem + ".wav")
            encode.write_wav(wav, encode.level(make(), LOUDNESS_DB))
            encode.lame(wav, path, kbps, mono)
            print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
