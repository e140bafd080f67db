#!/usr/bin/python3
"""Checks an installed prefix: every file in its place and nothing else, the game's media
the same as the source's, icons of the sizes their folders claim, and the desktop entry,
the AppStream metainfo and the man page accepted by their validators, and the entry's
icon and program installed.

    check_tree.py PREFIX --source DIR --app-id ID ... (see layout.py)"""

import argparse
import configparser
import filecmp
import os
import subprocess
import sys

from PIL import Image

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layout  # noqa: E402

ELF_MAGIC = b"\x7fELF"


def check_programs(prefix, args):
    launcher = os.path.join(prefix, args.launcher_dir, "zorvan")
    game = os.path.join(prefix, args.game_dir, "zorvan")
    for path in (launcher, game):
        if not os.access(path, os.X_OK):
            raise AssertionError(f"{path} is not executable")
    with open(launcher, "rb") as script:
        if not script.read(2) == b"#!":
            raise AssertionError(f"{launcher} is not a script")
    with open(game, "rb") as binary:
        if binary.read(4) != ELF_MAGIC:
            raise AssertionError(f"{game} is not an ELF program")


def check_media(prefix, args):
    different = [media for media in layout.media_files(args.source)
                 if not filecmp.cmp(os.path.join(args.source, media),
                                    os.path.join(prefix, args.data_dir, media), shallow=False)]
    if different:
        raise AssertionError(f"installed media differ from the source's: {different}")


def check_icons(prefix, args):
    for size in args.icon_sizes:
        path = os.path.join(prefix, args.datarootdir, "icons", "hicolor", f"{size}x{size}",
                            "apps", f"{args.app_id}.png")
        with Image.open(path) as icon:
            if icon.format != "PNG" or icon.size != (int(size), int(size)):
                raise AssertionError(f"{path} is a {icon.format} of {icon.size}")


def check_desktop_entry(prefix, args):
    """What no validator looks at: the entry's Icon and Exec must name installed files."""
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(os.path.join(prefix, args.datarootdir, "applications", f"{args.app_id}.desktop"))
    icon, program = entry["Desktop Entry"]["Icon"], entry["Desktop Entry"]["Exec"].split()[0]
    for size in args.icon_sizes:
        path = os.path.join(prefix, args.datarootdir, "icons", "hicolor", f"{size}x{size}",
                            "apps", f"{icon}.png")
        if not os.path.exists(path):
            raise AssertionError(f"the desktop entry's icon {icon} has no {path}")
    if not os.path.exists(os.path.join(prefix, args.launcher_dir, program)):
        raise AssertionError(f"the desktop entry runs {program}, which is not installed")


def run_validator(*command):
    done = subprocess.run(command, capture_output=True, text=True)
    report = (done.stdout + done.stderr).strip()
    print("$", " ".join(command), "\n" + report if report else "")
    if done.returncode != 0:
        raise AssertionError(f"{command[0]} failed with status {done.returncode}")
    return report


def check_validators(prefix, args):
    share = os.path.join(prefix, args.datarootdir)
    run_validator("desktop-file-validate",
                  os.path.join(share, "applications", f"{args.app_id}.desktop"))
    run_validator("appstreamcli", "validate", "--no-net", "--pedantic",
                  os.path.join(share, "metainfo", f"{args.app_id}.metainfo.xml"))
    # The tree check also matches the metainfo with its desktop entry and icons.
    run_validator("appstreamcli", "validate-tree", "--no-net", prefix)

    # man's own lint: groff writes every warning about the page to stderr.
    env = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")
    page = os.path.join(prefix, args.mandir, "man6", "zorvan.6.gz")
    done = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page],
                          env=env, capture_output=True, text=True)
    if done.returncode != 0 or done.stderr.strip():
        raise AssertionError(f"man page warnings: {done.stderr.strip()}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("prefix")
    layout.add_arguments(parser)
    args = parser.parse_args()
    layout.compare(layout.files_under(args.prefix), layout.expected_files(args), args.prefix)
    check_programs(args.prefix, args)
    check_media(args.prefix, args)
    check_icons(args.prefix, args)
    check_desktop_entry(args.prefix, args)
    check_validators(args.prefix, args)
    print("install tree complete and valid:", args.prefix)


if __name__ == "__main__":
    main()
