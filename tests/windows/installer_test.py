"""The Windows installer and zorvan.exe's resources as a player meets them, under Wine.
One case a run, named on the command line (tests/windows/installer_cases.sh runs them):
  resources        the icon and version information read back from zorvan.exe and the
                   installer (no Wine)
  play             a silent install into a fresh prefix: the files, the Start menu shortcut,
                   the Uninstall key; the game started through the shortcut (title, window
                   icon, ESC, status 0, no output files); a silent uninstall leaves nothing
  missing_picture  /D= (a folder with a space) and /DESKTOP typed at a command prompt;
                   a picture missing from the installed copy gives its line in stderr.txt
                   in the install folder and status 3; the uninstaller takes stderr.txt
                   and both shortcuts, and leaves the user's own files
  upgrade          an older version with other files, then this one over it, again, and
                   into another folder: nothing of the earlier installs survives
  running          over an earlier version whose game runs: setup.exe /S fails and changes
                   nothing; the installer's pages, driven by keys, name the installed
                   version, show the folder without a final backslash and the game's own
                   picture, and ask to close the game: Cancel leaves the earlier install
                   whole (its shortcut plays it), Retry goes on once it is closed; a file
                   that another program holds stops /S the same way
  uninstall_running  installed in French through its pages, then uninstalled while the
                   game runs: silently (the waiting form of README.txt fails, nothing
                   changed), then through the uninstaller's pages as Settings starts them,
                   which ask to close the game and then remove everything
Every uninstall that a case ends with is the waiting silent form of README.txt, checked the
moment it returns."""

import argparse
import glob
import hashlib
import os
import re
import shutil
import subprocess
import zipfile

import numpy
from PIL import Image

from support import screenshots
from support.waiting import wait_for
from support.xdisplay import Xvfb

import pe_resources
import shell_link
import wine_prefix
from desktop import Desktop
from wine_prefix import Prefix

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvan"
UNINSTALLER = "uninstall.exe"
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
TITLE_PICTURE = "Medias/Backgrounds/zorvan.png"
MISSING_PICTURE_LINE = "Erreur dans le chargement de l'image du menu"
TITLE_DISTANCE = 0.08  # RMSE from 0 to 1 between the window and the title picture
WINDOW_SECONDS = 60  # Wine starting a program while the other cases run
GAME_SECONDS = 30
PAGE_SECONDS = 30  # an installer's page or box appearing after a key
# What Settings and the silent installs run. setup.exe and the uninstaller end with 2 when
# they stopped before changing anything (the game running, a file held).
NOTHING_CHANGED_STATUS = 2


class Case:
    def __init__(self, args):
        self.dir = args.case_dir
        self.zip = args.zip
        self.setup = args.setup
        self.template = args.template
        self.source = args.source
        self.version = re.search(r"project\(zorvan VERSION ([0-9.]+)",
                                 read_text(os.path.join(self.source, "CMakeLists.txt"))).group(1)
        self.copyright = next(line for line in read_text(
            os.path.join(self.source, "LICENSE")).splitlines() if line.startswith("Copyright"))
        self.publisher = re.sub(r"^Copyright \([cC]\) [0-9, -]+ ", "", self.copyright)
        self.probe = args.probe
        self.unpacked = os.path.join(self.dir, "unzipped")
        with zipfile.ZipFile(self.zip) as archive:
            archive.extractall(self.unpacked)
        (folder,) = os.listdir(self.unpacked)
        self.game_folder = os.path.join(self.unpacked, folder)
        self.zip_files = tree(self.game_folder)


def read_text(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def tree(folder):
    """{path with "/": SHA-256} of every file under folder."""
    found = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            with open(path, "rb") as file:
                digest = hashlib.sha256(file.read()).hexdigest()
            found[os.path.relpath(path, folder).replace(os.sep, "/")] = digest
    return found


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def rgba(path):
    return numpy.asarray(Image.open(path).convert("RGBA"), dtype=numpy.int16)


def same_icon(picture, size, what):
    """picture (an RGBA array) is packaging/icons' picture of that size, pixel for pixel
    (colours compared where they show)."""
    reference = rgba(os.path.join(CASE.source, "packaging", "icons", "zorvan-%d.png" % size))
    check(picture.shape == reference.shape,
          "%s: %s, not %dx%d" % (what, picture.shape, size, size))
    alpha = numpy.abs(picture[:, :, 3] - reference[:, :, 3]).max()
    shown = reference[:, :, 3] > 0
    colour = numpy.abs(picture[:, :, :3] - reference[:, :, :3])[shown].max(initial=0)
    check(alpha <= 1 and colour <= 1,
          "%s differs from zorvan-%d.png (alpha by %d, colour by %d)" %
          (what, size, alpha, colour))


def icon_pictures(program, group, what):
    """{size: RGBA array} of an icon group of a program, through icotool."""
    folder = os.path.join(CASE.dir, "icon-" + os.path.basename(program))
    os.makedirs(folder, exist_ok=True)
    ico = os.path.join(folder, "group.ico")
    pe_resources.extract_icon(program, group, ico)
    listing = subprocess.run(["icotool", "--list", ico], capture_output=True, text=True,
                             check=True).stdout
    entries = re.findall(r"--width=(\d+) --height=(\d+) --bit-depth=(\d+)", listing)
    check(all(depth == "32" for _, _, depth in entries),
          "%s: not all 32-bit: %s" % (what, listing))
    subprocess.run(["icotool", "--extract", "--output=" + folder, ico], check=True)
    pictures = {}
    for name in os.listdir(folder):
        match = re.search(r"_(\d+)x(\d+)x32\.png$", name)
        if match:
            pictures[int(match.group(1))] = rgba(os.path.join(folder, name))
    check(sorted(pictures) == sorted(int(width) for width, _, _ in entries),
          "%s: icotool extracted %s of %s" % (what, sorted(pictures), listing))
    return pictures


# ---- resources ----

def case_resources():
    exe = os.path.join(CASE.game_folder, "zorvan.exe")
    # SDL 1.2 gives its window class the icon named SDL_app; Explorer shows a program's
    # first icon group. Both must be the game's.
    groups = pe_resources.icon_groups(exe)
    check(groups and groups[0] == "SDL_APP", "zorvan.exe's icon groups: %s" % groups)
    pictures = icon_pictures(exe, groups[0], "zorvan.exe's icon")
    check(sorted(pictures) == ICON_SIZES, "zorvan.exe's icon sizes: %s" % sorted(pictures))
    for size, picture in pictures.items():
        same_icon(picture, size, "zorvan.exe's %d px icon" % size)
    print("zorvan.exe: icon %s px, as packaging/icons draws them" % sorted(pictures))

    numbers = tuple(int(part) for part in CASE.version.split(".")) + (0,)
    expected = {"ProductName": "Zorvan", "FileDescription": "Zorvan", "FileVersion": CASE.version,
                "ProductVersion": CASE.version, "CompanyName": CASE.publisher,
                "LegalCopyright": CASE.copyright, "OriginalFilename": "zorvan.exe",
                "InternalName": "zorvan"}
    info = pe_resources.version_info(exe)
    check(info.file_version == numbers and info.product_version == numbers,
          "zorvan.exe's fixed version: %s, %s" % (info.file_version, info.product_version))
    check(info.strings == expected, "zorvan.exe's version strings: %s" % info.strings)
    check(info.language.upper() == "040904B0", "zorvan.exe's string table: %s" % info.language)
    print("zorvan.exe: version %s, %s" % (".".join(map(str, numbers)), info.strings))

    # The installer: a 64-bit program (Debian's wine64 starts no other), named for its
    # version, with the game's icon and the same version and names.
    name = os.path.basename(CASE.setup)
    check(name == "zorvan-%s-windows-x86_64-setup.exe" % CASE.version, "installer named %s" % name)
    header = subprocess.run(["x86_64-w64-mingw32-objdump", "-f", CASE.setup], capture_output=True,
                            text=True, check=True).stdout
    check("file format pei-x86-64" in header, "the installer is not x86-64: %s" % header)
    setup_pictures = icon_pictures(CASE.setup, pe_resources.icon_groups(CASE.setup)[0],
                                   "the installer's icon")
    check(sorted(setup_pictures) == ICON_SIZES,
          "the installer's icon sizes: %s" % sorted(setup_pictures))
    for size, picture in setup_pictures.items():
        same_icon(picture, size, "the installer's %d px icon" % size)
    setup_info = pe_resources.version_info(CASE.setup)
    for key in ("ProductName", "ProductVersion", "CompanyName", "LegalCopyright"):
        check(setup_info.strings.get(key) == expected[key],
              "the installer's %s: %r" % (key, setup_info.strings.get(key)))
    check(setup_info.product_version == numbers,
          "the installer's version %s" % (setup_info.product_version,))
    print("installer: x86-64, the game's icon, version %s" % setup_info.strings["ProductVersion"])


# ---- installing ----

def new_prefix(name, display=None):
    return Prefix(CASE.template, os.path.join(CASE.dir, name), display)


def install_typed(prefix, setup, options):
    """The installer started from a command prompt, its options typed as the README says
    (/D= with spaces and no quotes)."""
    line = '"%s" /S %s' % (wine_prefix.windows_path(setup), options)
    status, output = prefix.run_typed(line, os.path.join(CASE.dir, "install.bat"))
    check(status == 0, "%s: status %d %s" % (line, status, output[-500:]))
    prefix.wait_idle()


def install(prefix, setup, *options):
    status, output = prefix.run(setup, "/S", *options)
    check(status == 0, "%s /S %s: status %d %s" % (os.path.basename(setup), " ".join(options),
                                                   status, output[-500:]))
    prefix.wait_idle()


def default_folder(prefix):
    return prefix.folders["LOCALAPPDATA"] + "\\Programs\\Zorvan"


def check_files(prefix, folder, expected, extra=()):
    """The install folder holds the zip's files, byte for byte, the uninstaller and `extra`
    (names of files that are not ours), and nothing else."""
    found = tree(prefix.unix_path(folder))
    check(UNINSTALLER in found, "no %s in %s" % (UNINSTALLER, folder))
    ours = {path: digest for path, digest in found.items()
            if path != UNINSTALLER and path not in extra}
    missing = sorted(set(expected) - set(ours))
    unexpected = sorted(set(ours) - set(expected))
    changed = sorted(path for path in expected if path in ours and ours[path] != expected[path])
    check(not missing and not unexpected and not changed,
          "%s: missing %s, not ours %s, different %s" % (folder, missing, unexpected, changed))
    for name in extra:
        check(name in found, "%s is gone from %s" % (name, folder))


def check_shortcut(prefix, link_path, folder):
    """A shortcut starting zorvan.exe in the install folder (the game reads Medias from
    its working folder), with the program's own icon."""
    unix = prefix.unix_path(link_path)
    check(os.path.isfile(unix), "no shortcut %s" % link_path)
    link = shell_link.read(unix)
    exe = folder + "\\zorvan.exe"
    check(link.target.lower() == exe.lower(),
          "%s starts %r, not %r" % (link_path, link.target, exe))
    check(link.working_dir.lower() == folder.lower(),
          "%s works in %r, not %r" % (link_path, link.working_dir, folder))
    check(link.icon_location.lower() == exe.lower() and link.icon_index == 0,
          "%s shows the icon %r,%d" % (link_path, link.icon_location, link.icon_index))
    check(link.arguments == "", "%s passes %r" % (link_path, link.arguments))
    return link


def check_registry(prefix, folder, version, installed_from):
    """The Uninstall key of an install into folder of the files of installed_from."""
    values = prefix.registry_values(UNINSTALL_KEY)
    check(values is not None, "no key %s" % UNINSTALL_KEY)
    uninstaller = folder + "\\" + UNINSTALLER
    expected = {
        "DisplayName": ("REG_SZ", "Zorvan"),
        "DisplayVersion": ("REG_SZ", version),
        "Publisher": ("REG_SZ", CASE.publisher),
        "DisplayIcon": ("REG_SZ", folder + "\\zorvan.exe,0"),
        "InstallLocation": ("REG_SZ", folder),
        "UninstallString": ("REG_SZ", '"%s"' % uninstaller),
        "QuietUninstallString": ("REG_SZ", '"%s" /S' % uninstaller),
        "NoModify": ("REG_DWORD", "0x1"),
        "NoRepair": ("REG_DWORD", "0x1"),
    }
    shown = {name: value for name, value in values.items() if name != "EstimatedSize"}
    check(shown == expected, "%s holds %s, expected %s" % (UNINSTALL_KEY, shown, expected))
    kind, size = values.get("EstimatedSize", ("", "0"))
    kilobytes = sum(os.path.getsize(os.path.join(top, name))
                    for top, _, names in os.walk(installed_from) for name in names) / 1024
    check(kind == "REG_DWORD" and abs(int(size, 16) - kilobytes) <= 0.05 * kilobytes + 64,
          "EstimatedSize %s %s for %.0f KB of files" % (kind, size, kilobytes))


def installed_uninstaller(prefix):
    """The uninstaller of the quiet uninstall command that the key names."""
    values = prefix.registry_values(UNINSTALL_KEY)
    check(values is not None, "no key to uninstall with")
    match = re.fullmatch(r'"([^"]+)" /S', values["QuietUninstallString"][1])
    check(match, "QuietUninstallString %r" % values["QuietUninstallString"][1])
    return match.group(1)


def uninstall_waiting(prefix):
    """The silent uninstall as README.txt gives it to a script that waits for it: the
    uninstaller copied out of the folder, started with /S and _?=FOLDER, waited for
    (start /wait), then its copy deleted. (status, output) once it has all returned."""
    uninstaller = installed_uninstaller(prefix)
    folder = uninstaller.rpartition("\\")[0]
    copy = "%TEMP%\\zorvan-uninstall.exe"
    return prefix.run_batch(['copy /y "%s" "%s"' % (uninstaller, copy),
                             'start "" /wait "%s" /S _?=%s' % (copy, folder),
                             "set status=%ERRORLEVEL%", 'del "%s"' % copy, "exit /b %status%"],
                            os.path.join(CASE.dir, "uninstall.bat"))


def uninstall(prefix):
    """The waiting silent uninstall, which must be done when it returns: the caller checks
    what is left at once."""
    status, output = uninstall_waiting(prefix)
    check(status == 0, "uninstall: status %d %s" % (status, output[-500:]))


def check_nothing_left(prefix, before, keep=()):
    """No file or folder the installer made is left, nor its key. NSIS's uninstaller runs
    from a copy in the temporary folder, which it empties and leaves for Windows to delete
    at the next start (PendingFileRenameOperations)."""
    check(prefix.registry_values(UNINSTALL_KEY) is None, "the key %s is left" % UNINSTALL_KEY)
    left = sorted(path for path in prefix.files() - before if path not in keep)
    temporary = [path for path in left if re.fullmatch(r"users/[^/]+/Temp/~nsu\w*\.tmp", path)]
    check(set(left) == set(temporary), "left behind: %s" % sorted(set(left) - set(temporary)))
    for folder in temporary:
        check(not os.listdir(os.path.join(prefix.path, "drive_c", folder)),
              "%s is not empty" % folder)
    gone = sorted(before - prefix.files())
    check(not gone, "removed although not installed: %s" % gone)
    print("uninstalled: nothing left%s" % (" (NSIS's empty %s, queued for deletion)" %
                                          ", ".join(temporary) if temporary else ""))


# ---- playing ----

def game_window(display):
    return display.find_window("^Zorvan$")


def window_icons(display, window):
    """{size: RGBA array} of the window's _NET_WM_ICON, as the window manager shows it."""
    text = display.run("xprop", "-id", str(window), "-notype", "32c", "_NET_WM_ICON")
    numbers = [int(value) for value in re.findall(r"\d+", text.partition("=")[2])]
    icons = {}
    while len(numbers) >= 2:
        width, height = numbers[0], numbers[1]
        pixels = numpy.array(numbers[2:2 + width * height], dtype=numpy.uint32)
        del numbers[:2 + width * height]
        argb = numpy.stack([(pixels >> shift) & 0xFF for shift in (16, 8, 0, 24)], axis=-1)
        icons[width] = argb.reshape(height, width, 4).astype(numpy.int16)
    return icons


def title_distance(display, window):
    if display.viewable_box(window) is None:
        return None
    try:
        shot = numpy.asarray(screenshots.grab_window(display, window), dtype=numpy.float64)
    except subprocess.CalledProcessError:  # the window went meanwhile
        return None
    title = numpy.asarray(Image.open(os.path.join(CASE.game_folder, TITLE_PICTURE)).convert("RGB"),
                          dtype=numpy.float64)
    if shot.shape != title.shape:
        return None
    return float(numpy.sqrt(numpy.mean((shot - title) ** 2)) / 255)


def wait_title(display):
    window = wait_for(lambda: game_window(display), WINDOW_SECONDS, "the game's window")
    def shown():
        distance = title_distance(display, window)
        return (distance,) if distance is not None and distance < TITLE_DISTANCE else None
    (distance,) = wait_for(shown, GAME_SECONDS,
                           lambda: "the title picture (RMSE %s)" % title_distance(display, window))
    return window, distance


def press_escape(display, window):
    """ESC as a player presses it: down, held until the window has gone, then up."""
    display.run("xdotool", "keydown", "--window", str(window), "Escape")
    try:
        wait_for(lambda: game_window(display) is None, GAME_SECONDS, "the window to close on ESC")
    finally:
        display.try_run("xdotool", "keyup", "Escape")


def check_no_output_files(prefix, folder):
    for name in ("stdout.txt", "stderr.txt"):
        path = os.path.join(prefix.unix_path(folder), name)
        if os.path.exists(path):
            with open(path, "rb") as file:
                raise AssertionError("a clean exit left %s: %r" % (name, file.read(300)))


def play_through_shortcut(prefix, display, link_path, folder):
    """The shortcut started as Explorer starts it. Wine's `start` does not wait for what a
    shortcut starts, so the end is seen from the prefix: every program of it has ended."""
    prefix.start("start", link_path, SDL_AUDIODRIVER="dummy")
    window, distance = wait_title(display)
    print("through %s: the title picture (RMSE %.4f)" % (link_path.rsplit("\\", 1)[-1], distance))
    icons = window_icons(display, window)
    compared = [size for size in icons if size in ICON_SIZES]
    check(compared, "the window's icons %s: none of the game's sizes" % sorted(icons))
    for size in compared:
        same_icon(icons[size], size, "the window's %d px icon" % size)
    print("window icon: %s px, the game's own" % compared)
    press_escape(display, window)
    prefix.wait_idle(GAME_SECONDS)
    check_no_output_files(prefix, folder)
    print("ESC on the title: the game ended, no stdout.txt or stderr.txt")


def close_failure_notice(desktop, line, about):
    """The message box of a game that failed: its line and what it is about, read back from
    the window list; then closed."""
    box = desktop.wait(WINDOW_SECONDS, "the game's message box", kind="#32770", title="Zorvan")
    expected = line + "\\n\\n" + about
    check(box.says("^%s$" % re.escape(expected)),
          "the message box says %s, not %r" % (box.texts(), expected))
    check(desktop.close("#32770") == 1, "the message box went before it was closed")
    print("message box: %s" % expected.replace("\\n", " / "))


def run_as_shortcut_says(prefix, link, **extra_env):
    """zorvan.exe started as the shortcut describes it (its program, working folder and
    arguments) through `start /wait`, which ends with the program's status."""
    command = ["start", "/wait", "/d", link.working_dir, link.target]
    if link.arguments:
        command.append(link.arguments)
    return prefix.start(*command, SDL_AUDIODRIVER="dummy", **extra_env)


def case_play():
    with Xvfb() as display:
        prefix = new_prefix("prefix", display.name)
        try:
            before = prefix.files()
            install(prefix, CASE.setup)
            folder = default_folder(prefix)
            check_files(prefix, folder, CASE.zip_files)
            print("installed %d files into %s" % (len(CASE.zip_files), folder))
            link_path = prefix.folders["Programs"] + "\\Zorvan.lnk"
            link = check_shortcut(prefix, link_path, folder)
            check(not os.path.exists(prefix.unix_path(prefix.folders["Desktop"] + "\\Zorvan.lnk")),
                  "a desktop shortcut nobody asked for")
            print("Start menu shortcut: %s in %s, icon %s,%d" %
                  (link.target, link.working_dir, link.icon_location, link.icon_index))
            check_registry(prefix, folder, CASE.version, CASE.game_folder)
            print("Uninstall key: complete")

            play_through_shortcut(prefix, display, link_path, folder)
            game = run_as_shortcut_says(prefix, link)
            window, _ = wait_title(display)
            press_escape(display, window)
            status = game.wait(GAME_SECONDS)
            check(status == 0, "ESC on the title: status %d" % status)
            check_no_output_files(prefix, folder)
            print("started as the shortcut says: status 0 on ESC")

            uninstall(prefix)
            check_nothing_left(prefix, before)
        finally:
            prefix.stop()


def case_missing_picture():
    with Xvfb() as display:
        prefix = new_prefix("prefix", display.name)
        try:
            # The user's own folder, with a file of theirs, to install into.
            games = prefix.unix_path("C:\\Games")
            os.makedirs(games)
            with open(os.path.join(games, "scores.txt"), "w") as file:
                file.write("mine\n")
            before = prefix.files()
            folder = "C:\\Games\\My Zorvan"
            install_typed(prefix, CASE.setup, "/DESKTOP /D=" + folder)
            check_files(prefix, folder, CASE.zip_files)
            check_registry(prefix, folder, CASE.version, CASE.game_folder)
            start_menu_path = prefix.folders["Programs"] + "\\Zorvan.lnk"
            start_menu = check_shortcut(prefix, start_menu_path, folder)
            desktop_path = prefix.folders["Desktop"] + "\\Zorvan.lnk"
            check_shortcut(prefix, desktop_path, folder)
            print("installed into %s, with a desktop shortcut" % folder)

            os.remove(os.path.join(prefix.unix_path(folder), *TITLE_PICTURE.split("/")))
            game = run_as_shortcut_says(prefix, start_menu)
            desktop = Desktop(prefix, display, CASE.probe)
            picture = folder + "\\" + TITLE_PICTURE.replace("/", "\\")
            close_failure_notice(desktop, MISSING_PICTURE_LINE, "Fichier : " + picture)
            status = game.wait(GAME_SECONDS)
            stderr_path = os.path.join(prefix.unix_path(folder), "stderr.txt")
            check(os.path.isfile(stderr_path),
                  "no stderr.txt in %s (status %d)" % (folder, status))
            with open(stderr_path, "rb") as file:
                written = file.read()
            # The Windows C library writes text files with CRLF.
            expected = (MISSING_PICTURE_LINE + "\r\n").encode("cp1252")
            check(written == expected, "stderr.txt holds %r, not %r" % (written, expected))
            check(status == 3, "a missing picture: status %d, not 3" % status)
            check(not os.path.exists(os.path.join(prefix.unix_path(folder), "stdout.txt")),
                  "an empty stdout.txt was left")
            print("started as the shortcut says: status 3, stderr.txt: %s" % MISSING_PICTURE_LINE)

            # The desktop shortcut starts it in the install folder as well.
            os.remove(stderr_path)
            prefix.start("start", desktop_path, SDL_AUDIODRIVER="dummy")
            close_failure_notice(desktop, MISSING_PICTURE_LINE, "Fichier : " + picture)
            prefix.wait_idle(WINDOW_SECONDS)
            check(os.path.isfile(stderr_path),
                  "the desktop shortcut's game wrote no stderr.txt there")
            print("through the desktop shortcut: stderr.txt in %s" % folder)

            uninstall(prefix)
            check(os.path.isfile(os.path.join(games, "scores.txt")),
                  "the user's C:\\Games\\scores.txt went")
            check_nothing_left(prefix, before)
        finally:
            prefix.stop()


def running_mutex():
    """The mutex the game holds while it runs, as the Windows build names it."""
    text = read_text(os.path.join(CASE.source, "packaging", "windows", "resources.cmake"))
    return re.search(r'set\(ZORVAN_RUNNING_MUTEX "([^"]+)"\)', text).group(1)


def older_installer(version):
    """This installer's recipe over other files (one more of its own, two of ours missing),
    under an earlier version number: what an earlier release would have installed."""
    folder = os.path.join(CASE.dir, "older", "zorvan-" + version)
    shutil.copytree(CASE.game_folder, folder)
    with open(os.path.join(folder, "Medias", "Sounds", "Old.mp3"), "wb") as file:
        file.write(b"an earlier version's sound")
    os.remove(os.path.join(folder, "licences", "zlib.txt"))
    os.remove(os.path.join(folder, "README.txt"))
    icon = os.path.join(CASE.dir, "older", "zorvan.ico")
    exe = os.path.join(folder, "zorvan.exe")
    pe_resources.extract_icon(exe, pe_resources.icon_groups(exe)[0], icon)
    settings = os.path.join(CASE.dir, "older", "installer.nsh")
    quad = version + ".0" * (3 - version.count("."))
    with open(settings, "w") as file:
        file.write('!define ZORVAN_VERSION "%s"\n!define ZORVAN_VERSION_QUAD "%s"\n'
                   '!define ZORVAN_PUBLISHER "%s"\n!define ZORVAN_COPYRIGHT "%s"\n'
                   '!define ZORVAN_ICON "%s"\n!define ZORVAN_RUNNING_MUTEX "%s"\n' %
                   (version, quad, CASE.publisher, CASE.copyright, icon, running_mutex()))
    setup = os.path.join(CASE.dir, "older", "zorvan-%s-setup.exe" % version)
    subprocess.run(["bash", os.path.join(CASE.source, "packaging", "windows", "installer.sh"),
                    settings, folder, setup], check=True, stdout=subprocess.DEVNULL)
    return setup, folder


def case_upgrade():
    old_version = "0.9.0"
    old_setup, old_folder = older_installer(old_version)
    old_files = tree(old_folder)
    prefix = new_prefix("prefix")
    try:
        before = prefix.files()
        install(prefix, old_setup, "/DESKTOP")
        folder = default_folder(prefix)
        check_files(prefix, folder, old_files)
        check_registry(prefix, folder, old_version, old_folder)
        # A file of the user's, and an error line the earlier game left.
        own = "notes.txt"
        with open(os.path.join(prefix.unix_path(folder), own), "w") as file:
            file.write("mine\n")
        with open(os.path.join(prefix.unix_path(folder), "stderr.txt"), "w") as file:
            file.write("Erreur\r\n")
        print("%s installed: %d files, with a desktop shortcut" % (old_version, len(old_files)))

        for round_name in ("over %s" % old_version, "over itself"):
            install(prefix, CASE.setup)
            check_files(prefix, folder, CASE.zip_files, extra=(own,))
            check_registry(prefix, folder, CASE.version, CASE.game_folder)
            check_shortcut(prefix, prefix.folders["Programs"] + "\\Zorvan.lnk", folder)
            # The desktop shortcut the replaced install had is kept.
            check_shortcut(prefix, prefix.folders["Desktop"] + "\\Zorvan.lnk", folder)
            print("%s installed %s: exactly its files, the user's %s kept" %
                  (CASE.version, round_name, own))

        moved = "C:\\Zorvan"
        install(prefix, CASE.setup, "/D=" + moved)
        check_files(prefix, moved, CASE.zip_files)
        check_registry(prefix, moved, CASE.version, CASE.game_folder)
        for link in ("Programs", "Desktop"):
            check_shortcut(prefix, prefix.folders[link] + "\\Zorvan.lnk", moved)
        left = sorted(tree(prefix.unix_path(folder)))
        check(left == [own], "the install moved to %s left %s in %s" % (moved, left, folder))
        print("installed again into %s: the earlier folder holds only %s" % (moved, own))

        uninstall(prefix)
        own_path = "/".join(os.path.relpath(prefix.unix_path(folder), os.path.join(
            prefix.path, "drive_c")).split(os.sep))
        check_nothing_left(prefix, before, keep={own_path, own_path + "/" + own}
                           | set(parents(own_path)))
    finally:
        prefix.stop()


def parents(path):
    parts = path.split("/")
    return ["/".join(parts[:i]) for i in range(1, len(parts))]


# ---- while the game runs ----

def install_state(prefix):
    """All that an install is made of: every file and folder under C:\\ and the user's
    folders, files with their bytes (but the temporary folder, where NSIS unpacks its
    plugins as it starts), and the Uninstall key."""
    drive = os.path.join(prefix.path, "drive_c")
    files = {}
    for path in prefix.files():
        if re.match(r"users/[^/]+/Temp(/|$)", path):
            continue
        full = os.path.join(drive, path)
        if os.path.isfile(full) and not os.path.islink(full):
            with open(full, "rb") as file:
                files[path] = hashlib.sha256(file.read()).hexdigest()
        else:
            files[path] = "folder"
    return files, prefix.registry_values(UNINSTALL_KEY)


def check_unchanged(prefix, earlier, what):
    files, key = install_state(prefix)
    changed = sorted(path for path in set(files) | set(earlier[0])
                     if files.get(path) != earlier[0].get(path))
    check(not changed, "%s changed %s" % (what, changed))
    check(key == earlier[1], "%s changed the key: %s, before %s" % (what, key, earlier[1]))


def start_game(prefix, display, link_path):
    """The game started through its Start menu shortcut, on its title screen."""
    prefix.start("start", link_path, SDL_AUDIODRIVER="dummy")
    wait_title(display)


def close_game(desktop, display):
    """The game's window closed as its close button does, and the game ended (it no longer
    holds its mutex)."""
    check(desktop.close("SDL_app") == 1, "no game window to close: %s" % desktop.describe())
    wait_for(lambda: not desktop.held(running_mutex()), GAME_SECONDS, "the game to end")
    check(game_window(display) is None, "the game ended, its window is still there")


def next_page(desktop, page, key="Return", **match):
    """key pressed on the wizard's page, then the page (or box) that matches (see
    Desktop.find)."""
    desktop.press(page.title, key)
    return desktop.wait(PAGE_SECONDS, "a window with %s after %s" % (match, key), **match)


def check_art(prefix):
    """The welcome page's picture that NSIS unpacked is the one made from this Medias."""
    art = os.path.join(CASE.dir, "art.bmp")
    subprocess.run(["/usr/bin/python3", os.path.join(CASE.source, "packaging", "windows",
                                                     "installer_art.py"),
                    os.path.join(CASE.game_folder, "Medias"), art], check=True)
    with open(art, "rb") as file:
        made = file.read()
    unpacked = glob.glob(os.path.join(prefix.path, "drive_c", "users", "*", "Temp", "*",
                                      "modern-wizard.bmp"))
    check(unpacked, "the installer unpacked no modern-wizard.bmp")
    for path in unpacked:
        with open(path, "rb") as file:
            check(file.read() == made, "%s is not the picture made from Medias" % path)
    print("the welcome page's picture: made from Medias (%d bytes)" % len(made))


def walk_to_install(desktop, setup_args=(), **extra_env):
    """The installer started by the player and led by keys to its Install button, which is
    pressed: (its process, the welcome page, the folder page)."""
    # The game that its finish page may start plays to no sound device.
    setup = desktop.prefix.start(CASE.setup, *setup_args, SDL_AUDIODRIVER="dummy", **extra_env)
    welcome = desktop.wait(WINDOW_SECONDS, "the installer's welcome page",
                           saying="Zorvan %s" % re.escape(CASE.version))
    folder_page = next_page(desktop, welcome, having="Edit")
    components = next_page(desktop, folder_page, having="SysTreeView32")
    desktop.press(components.title, "Return")
    return setup, welcome, folder_page


def case_running():
    old_version = "0.9.0"
    old_setup, old_folder = older_installer(old_version)
    with Xvfb() as display:
        prefix = new_prefix("prefix", display.name)
        desktop = Desktop(prefix, display, CASE.probe)
        try:
            install(prefix, old_setup)
            folder = default_folder(prefix)
            link_path = prefix.folders["Programs"] + "\\Zorvan.lnk"
            start_game(prefix, display, link_path)
            earlier = install_state(prefix)

            status, output = prefix.run(CASE.setup, "/S")
            check(status == NOTHING_CHANGED_STATUS,
                  "setup.exe /S while the game runs: status %d %s" % (status, output[-300:]))
            check_unchanged(prefix, earlier, "setup.exe /S while the game runs")
            print("setup.exe /S while %s runs: status %d, nothing changed" % (old_version, status))

            setup, welcome, folder_page = walk_to_install(desktop)
            note = "Zorvan %s is installed in %s: Setup replaces it with Zorvan %s." % (
                old_version, folder, CASE.version)
            check(welcome.says(re.escape(note)), "the welcome page says %s" % welcome.texts())
            check_art(prefix)
            field = folder_page.control("Edit", "")
            check(field is not None and field.text == folder,
                  "the folder field holds %r, not %r" % (field and field.text, folder))
            print("welcome page: %r; folder field: %s" % (note, field.text))
            box = desktop.wait(PAGE_SECONDS, "the box asking to close the game",
                               saying="^Zorvan is running")
            aborted = next_page(desktop, box, key="Escape", saying="^Nothing was changed")
            desktop.press(aborted.title, "Return")
            status = setup.wait(GAME_SECONDS)
            check(status == NOTHING_CHANGED_STATUS, "cancelled: status %d" % status)
            check_unchanged(prefix, earlier, "an install cancelled while the game runs")
            close_game(desktop, display)
            start_game(prefix, display, link_path)
            print("Cancel: status %d, nothing changed, the shortcut plays %s" %
                  (status, old_version))

            setup, _, _ = walk_to_install(desktop)
            box = desktop.wait(PAGE_SECONDS, "the box asking to close the game",
                               saying="^Zorvan is running")
            # Retry while it still runs: asked again, in a box of its own.
            desktop.press(box.title, "Return")
            again = desktop.wait(PAGE_SECONDS, "the box to come back after Retry",
                                 saying="^Zorvan is running", other_than=box)
            close_game(desktop, display)
            finish = next_page(desktop, again, saying="^Play Zorvan now$")
            check(finish.control("Button", "^Play Zorvan now$").state == "checked",
                  "Play Zorvan now is not ticked: %s" % (finish.controls,))
            desktop.press(finish.title, "Return")
            wait_title(display)
            status = setup.wait(GAME_SECONDS)
            check(status == 0, "the install after Retry: status %d" % status)
            close_game(desktop, display)
            check_files(prefix, folder, CASE.zip_files)
            check_registry(prefix, folder, CASE.version, CASE.game_folder)
            print("Retry once the game was closed: %s installed, Play Zorvan now plays it" %
                  CASE.version)

            # A program that holds SDL.dll as a game of before the mutex would: /S stops.
            earlier = install_state(prefix)
            holder = desktop.hold(folder + "\\SDL.dll")
            try:
                status, output = prefix.run(CASE.setup, "/S")
            finally:
                holder.kill()
                holder.wait()
            check(status == NOTHING_CHANGED_STATUS,
                  "setup.exe /S while SDL.dll is held: status %d %s" % (status, output[-300:]))
            check_unchanged(prefix, earlier, "setup.exe /S while SDL.dll is held")
            print("setup.exe /S while a program holds SDL.dll: status %d, nothing changed" % status)
        finally:
            prefix.stop()


def case_uninstall_running():
    french = {"LANG": "fr_FR.UTF-8", "LC_ALL": "fr_FR.UTF-8"}
    with Xvfb() as display:
        prefix = new_prefix("prefix", display.name)
        desktop = Desktop(prefix, display, CASE.probe)
        try:
            before = prefix.files()
            setup, welcome, _ = walk_to_install(desktop, **french)
            check(welcome.says("^Vous allez installer Zorvan %s, un petit jeu d'arcade" %
                               re.escape(CASE.version)) and not welcome.says("est installé"),
                  "the French welcome page of a first install says %s" % welcome.texts())
            finish = desktop.wait(PAGE_SECONDS, "the French finish page",
                                  saying="^Jouer à Zorvan maintenant$")
            desktop.press(finish.title, "Return")
            wait_title(display)
            check(setup.wait(GAME_SECONDS) == 0, "the French install failed")
            folder = default_folder(prefix)
            # The game it started writes its output files while it runs.
            check_files(prefix, folder, CASE.zip_files, extra=("stderr.txt", "stdout.txt"))
            print("installed through the French pages; Jouer à Zorvan maintenant plays it")

            # The game still runs (started by the finish page).
            earlier = install_state(prefix)
            status, output = uninstall_waiting(prefix)
            check(status == NOTHING_CHANGED_STATUS,
                  "the waiting uninstall while the game runs: status %d %s" % (status, output[-300:]))
            check_unchanged(prefix, earlier, "the waiting uninstall while the game runs")
            print("waiting silent uninstall while the game runs: status %d, nothing changed" %
                  status)

            # As Settings starts it: the uninstaller's own pages.
            prefix.start(installed_uninstaller(prefix), **french)
            confirm = desktop.wait(WINDOW_SECONDS, "the uninstaller's first page",
                                   saying=re.escape(folder))
            box = next_page(desktop, confirm, saying="^Zorvan est en cours d'exécution")
            close_game(desktop, display)
            done = next_page(desktop, box, saying="^Désinstallation terminée$")
            desktop.press(done.title, "Return")
            prefix.wait_idle()
            check_nothing_left(prefix, before)
            print("uninstalled through its French pages once the game was closed")
        finally:
            prefix.stop()


CASES = {"resources": case_resources, "play": case_play, "missing_picture": case_missing_picture,
         "upgrade": case_upgrade, "running": case_running,
         "uninstall_running": case_uninstall_running}
CASE = None


def main():
    global CASE
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("case", choices=sorted(CASES))
    for option in ("case-dir", "zip", "setup", "template", "source", "probe"):
        parser.add_argument("--" + option, required=True)
    CASE = Case(parser.parse_args())
    CASES[parser.parse_args().case]()


if __name__ == "__main__":
    main()
