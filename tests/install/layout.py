"""The files an install of Zorvan holds, relative to its prefix, as the build configured
them; shared by the check of an install tree and the check of the Debian package."""

import os

MEDIA_SUFFIXES = (".png", ".mp3")  # what the game opens; nothing else of Medias/ goes in


def add_arguments(parser):
    parser.add_argument("--source", required=True, help="the source tree")
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--launcher-dir", required=True)
    parser.add_argument("--game-dir", required=True)
    parser.add_argument("--data-dir", required=True)
    parser.add_argument("--datarootdir", required=True)
    parser.add_argument("--mandir", required=True)
    parser.add_argument("--docdir", required=True)
    parser.add_argument("--icon-sizes", required=True, type=lambda s: s.split(","))


def media_files(source):
    medias = os.path.join(source, "Medias")
    for folder, _, names in os.walk(medias):
        for name in names:
            if name.endswith(MEDIA_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), source)


def expected_files(args):
    files = {
        f"{args.launcher_dir}/zorvan",
        f"{args.game_dir}/zorvan",
        f"{args.datarootdir}/applications/{args.app_id}.desktop",
        f"{args.datarootdir}/metainfo/{args.app_id}.metainfo.xml",
        f"{args.mandir}/man6/zorvan.6.gz",
        f"{args.docdir}/LICENSE",
        f"{args.docdir}/copyright",
        f"{args.docdir}/changelog.gz",
    }
    if os.path.exists(os.path.join(args.source, "Medias", "LICENSE")):
        files.add(f"{args.docdir}/LICENSE.Medias")
    for size in args.icon_sizes:
        files.add(f"{args.datarootdir}/icons/hicolor/{size}x{size}/apps/{args.app_id}.png")
    files.update(f"{args.data_dir}/{media}" for media in media_files(args.source))
    return files


def files_under(root):
    found = set()
    for folder, _, names in os.walk(root):
        found.update(os.path.relpath(os.path.join(folder, name), root) for name in names)
    return found


def compare(found, expected, where):
    """Fails with both lists when the sets differ."""
    missing, extra = sorted(expected - found), sorted(found - expected)
    if missing or extra:
        raise AssertionError(f"{where}: missing {missing}, unexpected {extra}")
