#!/usr/bin/python3
"""The installed launcher script on its own, every way a person or a desktop starts it.
It is copied into a scratch prefix whose path has a space, beside a stand-in for the game
that reports the folder it was started in, its arguments, and exits with a chosen status.

    check_launcher.py PREFIX --launcher-dir D --game-dir D --data-dir D ... (see layout.py)"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layout  # noqa: E402

# Prints where it runs and what it got, then exits as asked.
STAND_IN = """#!/bin/sh
pwd -P
printf '%s\\n' "$@"
exit "${ZORVAN_STAND_IN_STATUS:-0}"
"""


def scratch_prefix(root, installed, args):
    prefix = os.path.join(root, "a prefix")
    launcher = os.path.join(prefix, args.launcher_dir, "zorvan")
    game = os.path.join(prefix, args.game_dir, "zorvan")
    for path in (launcher, game):
        os.makedirs(os.path.dirname(path))
    shutil.copy2(os.path.join(installed, args.launcher_dir, "zorvan"), launcher)
    with open(game, "w") as script:
        script.write(STAND_IN)
    os.chmod(game, 0o755)
    data = os.path.join(prefix, args.data_dir)
    os.makedirs(os.path.join(data, "Medias"))
    return launcher, os.path.realpath(data)


def run(command, cwd, path=None, status=0):
    env = dict(os.environ, ZORVAN_STAND_IN_STATUS=str(status))
    if path:
        env["PATH"] = path + os.pathsep + env["PATH"]
    return subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True, timeout=10)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("prefix")
    layout.add_arguments(parser)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as root:
        launcher, data = scratch_prefix(root, args.prefix, args)
        elsewhere = os.path.join(root, "elsewhere")
        links = os.path.join(root, "links")
        os.makedirs(elsewhere)
        os.makedirs(links)
        os.symlink(launcher, os.path.join(links, "zorvan"))  # as ~/bin or /usr/games might
        os.symlink(os.path.relpath(launcher, elsewhere), os.path.join(elsewhere, "zv"))

        # name, command, working folder, folder put first on PATH
        cases = [
            ("by its full path", [launcher], "/", None),
            ("by name on PATH", ["zorvan"], elsewhere, os.path.dirname(launcher)),
            ("through a symbolic link on PATH", ["zorvan"], elsewhere, links),
            ("through a relative symbolic link", ["./zv"], elsewhere, None),
        ]
        failures = []
        for name, command, cwd, path in cases:
            done = run(command + ["one arg", "two"], cwd, path)
            got = (done.returncode, done.stdout.splitlines())
            if got != (0, [data, "one arg", "two"]):
                failures.append(f"{name}: status and output {got}, stderr {done.stderr!r}")

        done = run([launcher], elsewhere, status=3)
        if done.returncode != 3:
            failures.append(f"the game's exit status 3 came back as {done.returncode}")

        shutil.rmtree(data)
        done = run([launcher], elsewhere)
        if done.returncode != 1 or args.data_dir not in done.stderr or done.stdout:
            failures.append(f"without a data folder: status {done.returncode}, "
                            f"stdout {done.stdout!r}, stderr {done.stderr!r}")
    if failures:
        sys.exit("\n".join(failures))
    print(f"launcher good in {len(cases) + 2} cases")


if __name__ == "__main__":
    main()
