"""A Wine prefix of one test's own, copied from the booted template of tests/windows/run.sh:
its Windows programs, registry and user folders, and nothing of it reaching the Linux
desktop (no menu entries, no shortcuts in the home folder)."""

import glob
import os
import shutil
import subprocess
import tempfile

from support import processes

WINE_SECONDS = 60


class Prefix:
    def __init__(self, template, path, display=None):
        self.path = path
        self.display = display  # DISPLAY for the programs that open windows, or None
        # The DLLs, which Wine only reads, are shared with the template as hard links;
        # the registry, which it writes, is copied.
        subprocess.run(["cp", "-al", template, path], check=True)
        for hive in glob.glob(os.path.join(template, "*.reg")):
            target = os.path.join(path, os.path.basename(hive))
            os.unlink(target)
            shutil.copy2(hive, target)
        # Wine links Desktop, Documents and the like to the Linux home folder: here they
        # are folders of the prefix, so that a desktop shortcut stays in it.
        for link in glob.glob(os.path.join(path, "drive_c", "users", "*", "*")):
            if os.path.islink(link):
                os.unlink(link)
                os.mkdir(link)
        self.folders = self._user_folders()

    def environment(self, **extra):
        env = dict(os.environ)
        env.update(WINEPREFIX=self.path, WINEDEBUG="-all",
                   WINEDLLOVERRIDES="winemenubuilder.exe=d")
        env.pop("DISPLAY", None)
        env.pop("XAUTHORITY", None)
        if self.display is not None:
            env["DISPLAY"] = self.display
        env.update(extra)
        return env

    def run(self, *command, timeout=WINE_SECONDS, **extra_env):
        """Runs a Windows program to its end: (status, output). The output goes to a file,
        not a pipe: the Wine program that finds no wineserver running starts Wine's
        services, which keep its standard streams open long after it has ended."""
        # A file with a name: Wine does not take an unlinked one for standard output.
        with tempfile.NamedTemporaryFile(prefix="wine-output-") as output:
            done = subprocess.run(["wine", *command], env=self.environment(**extra_env),
                                  stdin=subprocess.DEVNULL, stdout=output,
                                  stderr=subprocess.STDOUT, timeout=timeout, cwd=self.path)
            output.seek(0)
            return done.returncode, output.read().decode(errors="replace")

    def run_typed(self, command_line, batch_file, timeout=WINE_SECONDS):
        """Runs a command line as typed at a command prompt, quotes and spaces as they
        are (through a batch file, batch_file on the Linux side: Wine would quote each
        argument of its own command line): (status, output)."""
        return self.run_batch([command_line], batch_file, timeout)

    def run_batch(self, lines, batch_file, timeout=WINE_SECONDS):
        """Runs command lines one after the other as a batch file does (batch_file on the
        Linux side), without echoing them: (status of the batch, output)."""
        with open(batch_file, "w", encoding="utf-8", newline="\r\n") as batch:
            batch.write("".join("@%s\n" % line for line in lines))
        return self.run("cmd", "/c", windows_path(batch_file), timeout=timeout)

    def start(self, *command, stdout=subprocess.DEVNULL, **extra_env):
        """Starts a Windows program and returns at once (its Popen)."""
        return subprocess.Popen(["wine", *command], env=self.environment(**extra_env),
                                stdin=subprocess.DEVNULL, stdout=stdout,
                                stderr=subprocess.DEVNULL, cwd=self.path,
                                preexec_fn=processes.dies_with_parent)

    def wait_idle(self, timeout=WINE_SECONDS):
        """Waits until every program of the prefix has ended (and its wineserver with them)."""
        subprocess.run(["wineserver", "-w"], env=self.environment(), timeout=timeout, check=True)

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.environment(), timeout=WINE_SECONDS,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def unix_path(self, windows_path):
        """The Linux path of a C: path of this prefix."""
        drive, _, rest = windows_path.partition(":\\")
        if drive.upper() != "C":
            raise ValueError("%s is not on C:" % windows_path)
        return os.path.join(self.path, "drive_c", *[part for part in rest.split("\\") if part])

    def _user_folders(self):
        status, output = self.run("cmd", "/c", "echo", "%LOCALAPPDATA%;%APPDATA%;%USERPROFILE%")
        if status != 0:
            raise AssertionError("cmd in the Wine prefix: %d %s" % (status, output))
        local, roaming, profile = output.strip().splitlines()[-1].split(";")
        return {"LOCALAPPDATA": local, "APPDATA": roaming, "USERPROFILE": profile,
                "Programs": roaming + "\\Microsoft\\Windows\\Start Menu\\Programs",
                "Desktop": profile + "\\Desktop"}

    def registry_values(self, key):
        """{name: (type, text)} of a registry key as `reg query` shows them; None when the
        key does not exist."""
        status, output = self.run("reg", "query", key)
        if status != 0:
            return None
        values = {}
        for line in output.splitlines():
            parts = line.strip().split("    ", 2)
            if len(parts) == 3 and parts[1].startswith("REG_"):
                values[parts[0]] = (parts[1], parts[2])
            elif len(parts) == 2 and parts[1].startswith("REG_"):
                values[parts[0]] = (parts[1], "")
        return values

    def files(self):
        """Every file and folder under the user folders and C:\\, relative to drive_c,
        without Wine's own Windows folder: what a program may have left behind."""
        drive = os.path.join(self.path, "drive_c")
        found = set()
        for folder, dirs, names in os.walk(drive):
            relative = os.path.relpath(folder, drive)
            if relative.split(os.sep)[0].lower() == "windows":
                dirs[:] = []
                continue
            found.update(os.path.join(relative, name) for name in dirs + names)
        return found


def windows_path(unix_path):
    """A Linux path as Windows programs in any prefix see it (on Wine's Z: drive)."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")
