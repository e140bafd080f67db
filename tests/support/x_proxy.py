"""A display of its own that passes its clients on to an X server (a test's Xvfb), and can
stop taking what they send while it still passes them what the server says: a client's
next request then cannot be written (EPIPE, and SIGPIPE unless the client ignores it), as
on a connection whose server has gone, before any read of its could tell it so."""

import os
import socket
import threading

FIRST_NUMBER = 300  # far above the numbers Xvfb -displayfd picks first
LAST_NUMBER = 400
CHUNK = 65536


def _pump(source, target):
    """What source says, passed on to target until source says no more."""
    try:
        while True:
            data = source.recv(CHUNK)
            if not data:
                return
            target.sendall(data)
    except OSError:
        return


class XProxy:
    """Context manager: a display ":N" (its lock file and socket, as X servers make them, so
    that no server takes its number) whose connections go on to the display `upstream()`
    names when each client connects."""

    def __init__(self, upstream):
        self.upstream = upstream
        self.connections = []  # (the client's socket, the server's)
        self.lock = threading.Lock()
        self.listener = None
        self.lock_path = None
        self.socket_path = None
        self.name = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        os.makedirs("/tmp/.X11-unix", exist_ok=True)
        for number in range(FIRST_NUMBER, LAST_NUMBER):
            try:
                lock = os.open("/tmp/.X%d-lock" % number, os.O_WRONLY | os.O_CREAT | os.O_EXCL,
                               0o444)
            except FileExistsError:
                continue
            self.lock_path = "/tmp/.X%d-lock" % number
            with os.fdopen(lock, "w") as out:
                out.write("%10d\n" % os.getpid())
            self.socket_path = "/tmp/.X11-unix/X%d" % number
            if os.path.exists(self.socket_path):
                os.unlink(self.socket_path)  # left by a server that died; its lock is gone
            self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            self.listener.bind(self.socket_path)
            self.listener.listen(8)
            self.name = ":%d" % number
            threading.Thread(target=self._accept, daemon=True).start()
            return
        raise AssertionError("no free display number from %d to %d" %
                             (FIRST_NUMBER, LAST_NUMBER))

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return  # stopped
            number = self.upstream().lstrip(":")
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect("/tmp/.X11-unix/X" + number)
            with self.lock:
                self.connections.append((client, server))
            threading.Thread(target=_pump, args=(client, server), daemon=True).start()
            threading.Thread(target=_pump, args=(server, client), daemon=True).start()

    def stop_taking(self):
        """From now on every client's writes fail; what the server says still reaches them."""
        with self.lock:
            for client, _ in self.connections:
                client.shutdown(socket.SHUT_RD)
            return len(self.connections)

    def stop(self):
        if self.listener is not None:
            self.listener.close()
            self.listener = None
        with self.lock:
            for client, server in self.connections:
                client.close()
                server.close()
            self.connections = []
        for path in (self.socket_path, self.lock_path):
            if path is not None and os.path.exists(path):
                os.unlink(path)
