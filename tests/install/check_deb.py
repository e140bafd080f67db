#!/usr/bin/python3
"""Checks a Debian package of the game as a packager would: its control fields, its
dependencies (each runtime library asked for; for this machine's architecture, each
dependency met here), its file list. With --play, dpkg installs it into a scratch root,
and the game is started from there, from another folder, and must show its title and
play (tests/release/run.sh checks the release's packages so).

    check_deb.py DEB --version V [--play] ... (see layout.py)"""

import argparse
import configparser
import gzip
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_launch  # noqa: E402
import layout  # noqa: E402

PACKAGE_PREFIX = "usr"
# The libraries the game links, by their Debian package names (bookworm).
RUNTIME_PACKAGES = ("libsdl1.2debian", "libsdl-image1.2", "libsdl-ttf2.0-0",
                    "libsdl-gfx1.2-5", "libmpg123-0", "libgl1",
                    "libglu1-mesa")
RELATIONS = {"<<": "lt", "<=": "le", "=": "eq", ">=": "ge", ">>": "gt"}  # as dpkg spells them
# The folders of programs on a Debian user's PATH (/etc/profile, systemd's user PATH).
DEBIAN_USER_PATH = ("usr/local/bin", "usr/bin", "bin", "usr/local/games", "usr/games")
# A file the man page names, in its FILES section: ".I /usr/games/zorvan".
MAN_PAGE_PATH = re.compile(r"^\.I (/usr/\S*)$", re.MULTILINE)
DEPENDENCY = re.compile(r"([a-z0-9][a-z0-9.+-]*)(?::\w+)?\s*(?:\((<<|<=|=|>=|>>)\s*([^)\s]+)\))?$")


def output(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def parse_depends(text):
    """Depends as a list of groups, each a list of (name, relation, version)."""
    groups = []
    for group in text.split(","):
        alternatives = []
        for alternative in group.split("|"):
            match = DEPENDENCY.match(alternative.strip())
            if not match:
                raise AssertionError(f"cannot read the dependency {alternative!r}")
            alternatives.append(match.groups())
        groups.append(alternatives)
    return groups


def installed_version(name):
    done = subprocess.run(["dpkg-query", "-W", "-f", "${Status}\t${Version}", name],
                          capture_output=True, text=True)
    status, _, version = done.stdout.partition("\t")
    return version if status == "install ok installed" else None


def met(name, relation, version):
    have = installed_version(name)
    if have is None or relation is None:
        return have is not None
    return subprocess.run(["dpkg", "--compare-versions", have, RELATIONS[relation],
                           version]).returncode == 0


def check_control(deb, args):
    fields = {name: output("dpkg-deb", "-f", deb, name).strip()
              for name in ("Package", "Version", "Architecture", "Section", "Maintainer",
                           "Depends", "Description")}
    print("\n".join(f"{name}: {value}" for name, value in fields.items()))
    wanted = {"Package": "zorvan", "Version": args.version, "Section": "games",
              "Architecture": args.architecture}
    wrong = {name: fields[name] for name, value in wanted.items() if fields[name] != value}
    if wrong or not fields["Maintainer"]:
        raise AssertionError(f"control fields wrong: {wrong or fields}")
    summary, _, long_text = fields["Description"].partition("\n")
    if not summary or not long_text.strip():
        raise AssertionError(f"the package needs a summary and a longer text: {long_text!r}")
    too_long = [line for line in fields["Description"].splitlines() if len(line) > 79]
    if too_long:
        raise AssertionError(f"description lines wider than 79 characters: {too_long}")

    groups = parse_depends(fields["Depends"])
    named = {name for group in groups for name, _, _ in group}
    missing = [package for package in RUNTIME_PACKAGES if package not in named]
    if missing:
        raise AssertionError(f"Depends lacks {missing}")
    if args.architecture != host_architecture():
        return
    unmet = [group for group in groups if not any(met(*alternative) for alternative in group)]
    if unmet:
        raise AssertionError(f"dependencies not met on this Debian: {unmet}")


def host_architecture():
    return output("dpkg", "--print-architecture").strip()


def check_contents(deb, args):
    listing = output("dpkg-deb", "-c", deb).splitlines()
    files = {line.split()[-1].removeprefix(f"./{PACKAGE_PREFIX}/")
             for line in listing if line.startswith("-")}
    # The licence texts stay out of the package: its copyright file holds them.
    licences = {f"{args.docdir}/LICENSE", f"{args.docdir}/LICENSE.Medias"}
    layout.compare(files, layout.expected_files(args) - licences, os.path.basename(deb))
    modes = {line.split()[-1]: line.split()[0] for line in listing}
    for program in (args.launcher_dir, args.game_dir):
        mode = modes[f"./{PACKAGE_PREFIX}/{program}/zorvan"]
        if mode != "-rwxr-xr-x":
            raise AssertionError(f"{program}/zorvan has mode {mode}")


def check_launcher_named(root, args):
    """The menu entry and the man page name the launcher where the package put it, and
    every path the man page names is in the package."""
    launcher = f"{PACKAGE_PREFIX}/{args.launcher_dir}/zorvan"
    if os.path.dirname(launcher) not in DEBIAN_USER_PATH:
        raise AssertionError(f"{launcher} is on no Debian user's PATH")
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(os.path.join(root, PACKAGE_PREFIX, args.datarootdir, "applications",
                            f"{args.app_id}.desktop"))
    program = entry["Desktop Entry"]["Exec"].split()[0]
    if program not in ("zorvan", f"/{launcher}"):
        raise AssertionError(f"the desktop entry runs {program}, not the launcher /{launcher}")
    with gzip.open(os.path.join(root, PACKAGE_PREFIX, args.mandir, "man6", "zorvan.6.gz"),
                   "rt") as page:
        named = MAN_PAGE_PATH.findall(page.read())
    if f"/{launcher}" not in named:
        raise AssertionError(f"the man page names {named}, not the launcher /{launcher}")
    missing = [path for path in named if not os.path.exists(os.path.join(root, path[1:]))]
    if missing:
        raise AssertionError(f"the man page names {missing}, which the package lacks")


def install_into_scratch_root(deb, root):
    """dpkg's own install into an empty root: only the system's libraries are not there."""
    admin = os.path.join(root, "var", "lib", "dpkg")
    for folder in ("info", "updates", "triggers"):
        os.makedirs(os.path.join(admin, folder))
    for name in ("status", "available"):
        open(os.path.join(admin, name), "w").close()
    # --force-not-root: the tests may run without root; the scratch root is ours anyway.
    subprocess.run(["dpkg", f"--root={root}", "--log=/dev/null", "--force-depends",
                    "--force-not-root", "--install", deb], check=True)
    status = output("dpkg-query", f"--admindir={admin}", "-W", "-f", "${Status}", "zorvan")
    if status != "install ok installed":
        raise AssertionError(f"dpkg left zorvan as {status!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("deb")
    parser.add_argument("--version", required=True)
    parser.add_argument("--architecture", default=None,
                        help="the package's (this machine's by default)")
    parser.add_argument("--play", action="store_true",
                        help="install it into a scratch root and play the game from there")
    layout.add_arguments(parser)
    args = parser.parse_args()
    args.architecture = args.architecture or host_architecture()

    check_control(args.deb, args)
    check_contents(args.deb, args)
    if args.play:
        with tempfile.TemporaryDirectory() as scratch:
            root = os.path.join(scratch, "root")
            install_into_scratch_root(args.deb, root)
            check_launcher_named(root, args)
            check_launch.play(os.path.join(root, PACKAGE_PREFIX, args.launcher_dir),
                              os.path.join(root, PACKAGE_PREFIX, args.data_dir))
    print("package good:", args.deb)


if __name__ == "__main__":
    main()
