"""A PulseAudio server of the test's own, playing into a null sink, for a program that must
live through its sound server going away and coming back: started, stopped by its own pid
and started again on the same socket, frozen (SIGSTOP) and let go on, with what the sink
plays captured from its monitor and measured. Everything it uses lives in a folder of its
own (runtime folder, home, cookie, client settings), so that nothing of the machine's
sound setup takes part."""

import os
import signal
import socket as socketlib
import shutil
import subprocess
import tempfile
import uuid

import numpy

from support import processes
from support.waiting import wait_for

READY_SECONDS = 15  # a server starting on a loaded machine
CLIENT_SECONDS = 10  # for one run of pactl
STREAMS_POLL_SECONDS = 0.1  # each look at the streams is a run of pactl
RATE = 44100
CHANNELS = 2
FRAME_BYTES = 4  # 16-bit stereo
FULL_SCALE = 32768.0
SINK = "null"
MONITOR = SINK + ".monitor"
# A capture that is read while parec writes it: short fragments, so that what was played
# a moment ago is in the file already.
CAPTURE_LATENCY_MS = 50
LOG_LINES = 20  # of the server's log, in a failure's message
FAILED_MODULE = "Failed to load module"


class SoundServer:
    """Context manager: a pulseaudio process with a null sink, for clients on a unix socket
    of a fixed path. start() returns once it answers there, its monitor captured from the
    first moment a client can play (self.capture); stop() ends it (SIGTERM, by its pid);
    restart() starts it again on the same socket, with a new capture; freeze() and thaw()
    stop it where it is and let it go on, as a server that hangs does. environment() is
    what a client needs to play to it. `socket`: a path for the clients' socket, else one
    in its own folder. The test's own calls (pactl, the capture) go through a second
    socket that no client knows, so that they can start before any client comes."""

    def __init__(self, socket=None):
        self.fixed_socket = socket  # None: one in the server's own folder
        self.folder = None
        self.server = None
        self.log_path = None
        self.token = None
        self.capture = None  # the Capture of the running server
        self.listening_name = None  # the name its clients' socket was bound with

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    @property
    def socket(self):
        return self.fixed_socket or self._path("native")

    @property
    def control_socket(self):
        return self._path("control")

    def _path(self, name):
        return os.path.join(self.folder, name)

    def _prepare(self):
        self.folder = tempfile.mkdtemp(prefix="zorvan-pulse-")
        for name in ("runtime", "home"):
            os.mkdir(self._path(name), 0o700)
        # No client of ours may start a server of its own when this one is away.
        with open(self._path("client.conf"), "w") as conf:
            conf.write("autospawn = no\n")
        self.log_path = self._path("server.log")

    # --- the server ---

    def start(self, frozen=False):
        """Starts the server (on the socket of the last one, after a stop) and returns once
        it answers there. Fails the test with the end of its log when it does not, leaving
        no server running. frozen=True: the server is frozen before its clients' socket
        comes to its path, so that every client from then on connects to a server that
        does not answer (see waiting_clients)."""
        if self.server is not None:
            raise AssertionError("the sound server runs already")
        if self.folder is None:
            self._prepare()
        # Marked with a token of this start, so that the server that answers is known to
        # be this one, not another on the same socket.
        self.token = uuid.uuid4().hex
        command = ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                   "--use-pid-file=no", "--system=no", "--log-target=stderr",
                   "-L", "module-null-sink sink_name=%s format=s16le rate=%d channels=%d "
                   "sink_properties=zorvan.token=%s" % (SINK, RATE, CHANNELS, self.token),
                   "-L", "module-native-protocol-unix socket=%s auth-anonymous=1" %
                   self.control_socket]
        env = self._control_environment()
        env["HOME"] = self._path("home")
        with open(self.log_path, "ab") as log:
            self.server = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                           stdout=log, stderr=log,
                                           preexec_fn=processes.dies_with_parent)
        try:
            wait_for(self._answers, READY_SECONDS,
                     lambda: "the sound server to answer; its log ends: %s" % self.log_tail())
            self.capture = Capture(self)
            self.capture.start()
            if frozen:
                # A socket keeps working under another name: it is bound aside, and moved
                # to the clients' path once the server can no longer answer on it.
                self._refuse_a_server_on(self.socket)
                self._open_to_clients(self._path("frozen"))
                self.freeze()
                os.rename(self._path("frozen"), self.socket)
            else:
                self._open_to_clients(self.socket)
        except BaseException:
            self.stop()
            raise

    def _answers(self):
        if self.server.poll() is not None:
            raise AssertionError("the sound server ended with status %s; its log ends: %s" %
                                 (self.server.returncode, self.log_tail()))
        # A module that fails to load leaves the server running without it.
        if FAILED_MODULE in self.log_tail():
            raise AssertionError("the sound server could not load a module; its log ends: %s"
                                 % self.log_tail())
        return self.token in (self.pactl("list", "sinks") or "")

    def _refuse_a_server_on(self, path):
        """Fails as a server that cannot open path would when another one listens there (a
        socket file that no one listens on, a server's that has gone, may be replaced)."""
        probe = socketlib.socket(socketlib.AF_UNIX, socketlib.SOCK_STREAM)
        try:
            probe.connect(path)
        except (FileNotFoundError, ConnectionRefusedError):
            return
        finally:
            probe.close()
        raise AssertionError("the sound server could not open %s: another server listens "
                             "there" % path)

    def _open_to_clients(self, path):
        done = self._run_pactl("load-module", "module-native-protocol-unix",
                               "socket=%s" % path, "auth-anonymous=1")
        if done is None or done.returncode != 0:
            raise AssertionError("the sound server could not open %s: %s; its log ends: %s" %
                                 (path, done.stderr.strip() if done else "no answer",
                                  self.log_tail()))
        self.listening_name = path

    def stop(self):
        """Ends the server by its pid (SIGTERM, then SIGKILL, a frozen one let go on first)
        and returns its exit status; its clients lose it at once, and its capture ends."""
        if self.capture is not None:
            self.capture.stop()
        if self.server is None:
            return None
        self.thaw()
        status = processes.stop(self.server)
        self.server = None
        return status

    def freeze(self):
        """Stops the server where it is (SIGSTOP): its clients stay connected to a server
        that no longer answers, and new ones wait in its socket's queue."""
        self.server.send_signal(signal.SIGSTOP)
        wait_for(self.frozen, READY_SECONDS, "the sound server to freeze")

    def thaw(self):
        """Lets a frozen server go on (SIGCONT)."""
        if self.server is not None and self.server.poll() is None:
            self.server.send_signal(signal.SIGCONT)

    def frozen(self):
        """Whether the server is there and stopped by a signal."""
        if not self.running():
            return False
        with open("/proc/%d/stat" % self.server.pid) as stat:
            # pid (name) state ...: the state follows the name's closing parenthesis.
            return stat.read().rsplit(")", 1)[1].split()[0] == "T"

    def waiting_clients(self):
        """How many clients have connected to the clients' socket and wait for the server
        to take them (the socket's queue), as they do while it is frozen."""
        listening = subprocess.run(["ss", "--unix", "--listening", "--no-header"],
                                   stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                   timeout=CLIENT_SECONDS, check=True).stdout
        # Netid State Recv-Q Send-Q Local-Address Port...: a listener's Recv-Q is its queue.
        for line in listening.splitlines():
            fields = line.split()
            if len(fields) > 4 and fields[4] == self.listening_name:
                return int(fields[2])
        return 0

    def restart(self):
        self.stop()
        self.start()

    def running(self):
        return self.server is not None and self.server.poll() is None

    def close(self):
        """Stops the capture and the server and removes the folder: also what a failed
        start leaves."""
        self.stop()
        self.capture = None
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None

    def log_tail(self):
        if self.log_path is None or not os.path.exists(self.log_path):
            return "(no log)"
        with open(self.log_path, encoding="utf-8", errors="replace") as log:
            return " | ".join(log.read().splitlines()[-LOG_LINES:])

    # --- its clients ---

    def environment(self, base=None):
        """The variables of a client of this server (os.environ, or base, and these): its
        socket, SDL's pulse driver, and the runtime folder, cookie and client settings of
        this server's own folder."""
        return self._environment(self.socket, base)

    def _control_environment(self):
        return self._environment(self.control_socket)

    def _environment(self, socket, base=None):
        env = dict(os.environ if base is None else base)
        env.update({
            "PULSE_SERVER": "unix:" + socket,
            "SDL_AUDIODRIVER": "pulse",
            "XDG_RUNTIME_DIR": self._path("runtime"),
            "PULSE_COOKIE": self._path("cookie"),
            "PULSE_CLIENTCONFIG": self._path("client.conf"),
        })
        env.pop("PULSE_SINK", None)
        return env

    def _run_pactl(self, *arguments):
        try:
            return subprocess.run(["pactl"] + list(arguments), env=self._control_environment(),
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                  timeout=CLIENT_SECONDS)
        except subprocess.TimeoutExpired:
            return None

    def pactl(self, *arguments):
        """pactl's output against this server, or None when it fails (no server)."""
        done = self._run_pactl(*arguments)
        return done.stdout if done is not None and done.returncode == 0 else None

    def playing_streams(self):
        """How many streams play into the server now (its sink inputs); None when it does
        not answer."""
        out = self.pactl("list", "short", "sink-inputs")
        return None if out is None else len(out.splitlines())

    def wait_played_to(self, timeout, what, check=None):
        """Waits until a client plays into the server (a sink input is listed: a client
        that came back after a restart), calling check() first at each look (a client
        that ended meanwhile, say); fails the test naming `what` after timeout."""
        def played_to():
            if check is not None:
                check()
            return (self.playing_streams() or 0) > 0
        wait_for(played_to, timeout, what, interval=STREAMS_POLL_SECONDS)


class Capture:
    """What the null sink plays, from parec on its monitor into a file of raw 16-bit stereo
    at 44100 Hz, read and measured at any time while it grows. Its time 0 is the moment
    the server opened to clients, near enough."""

    def __init__(self, server):
        self.server = server
        self.process = None
        handle, self.path = tempfile.mkstemp(prefix="monitor-", suffix=".raw", dir=server.folder)
        os.close(handle)

    def start(self):
        command = ["parec", "-d", MONITOR, "--raw", "--format=s16le", "--rate=%d" % RATE,
                   "--channels=%d" % CHANNELS, "--latency-msec=%d" % CAPTURE_LATENCY_MS]
        with open(self.path, "wb") as out:
            self.process = subprocess.Popen(command, env=self.server._control_environment(),
                                            stdin=subprocess.DEVNULL, stdout=out,
                                            stderr=subprocess.DEVNULL,
                                            preexec_fn=processes.dies_with_parent)
        # parec is recording once the server lists its stream, which names its process.
        wait_for(self._recording, READY_SECONDS, "parec to record the monitor")
        # A null sink that has played nothing yet waits out its longest block (2 s) before
        # it takes the capture's short one: a suspend and resume starts it afresh (before
        # any client plays, which would hear the break).
        self.server.pactl("suspend-sink", SINK, "1")
        self.server.pactl("suspend-sink", SINK, "0")

    def _recording(self):
        if self.process.poll() is not None:
            raise AssertionError("parec ended with status %s" % self.process.returncode)
        out = self.server.pactl("list", "source-outputs") or ""
        return 'application.process.id = "%d"' % self.process.pid in out

    def stop(self):
        if self.process is not None:
            processes.stop(self.process)
            self.process = None

    def recorded_bytes(self):
        return os.path.getsize(self.path) if os.path.exists(self.path) else 0

    def seconds(self):
        return self.recorded_bytes() / (RATE * FRAME_BYTES)

    def samples(self, start=0.0, end=None):
        """Seconds start..end of the capture (to its end by default) as mono samples of
        -1..1, the channels' mean."""
        first = int(start * RATE) * FRAME_BYTES
        with open(self.path, "rb") as raw:
            raw.seek(first)
            data = raw.read(-1 if end is None else int(end * RATE) * FRAME_BYTES - first)
        data = data[:len(data) // FRAME_BYTES * FRAME_BYTES]
        stereo = numpy.frombuffer(data, dtype="<i2").reshape(-1, CHANNELS)
        return stereo.astype(numpy.float64).mean(axis=1) / FULL_SCALE

    def levels(self, start=0.0, end=None):
        """(peak, RMS) of seconds start..end, from 0 (silence) to 1 (full scale)."""
        samples = self.samples(start, end)
        if samples.size == 0:
            return 0.0, 0.0
        return float(numpy.abs(samples).max()), float(numpy.sqrt(numpy.mean(samples ** 2)))

    def first_sound(self, start=0.0, threshold=0.01):
        """The time in seconds of the first sample past start whose level is above
        threshold (of full scale), or None while there is none (0.0 is a time: test it
        against None)."""
        samples = self.samples(start)
        loud = numpy.abs(samples) > threshold
        return start + int(loud.argmax()) / RATE if loud.any() else None
