"""A static web host for the page's tests, on 127.0.0.1 at a port the system picks. It
serves a folder as a static host does: text, scripts and WebAssembly compressed with
brotli (or gzip) when the browser accepts it, everything else as it is; the folder can be
swapped (a newly uploaded build) and the host cut off (a lost network: every connection
is closed unanswered), or only some of its files, or hold a file back part of the way (a
slow network at the moment that matters), or cut it there (a network lost in the middle).
It notes what it sent, in bytes on the wire."""

import email.utils
import functools
import gzip
import http.server
import os
import sys
import threading

import brotli

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".data": "application/octet-stream",
}
# What hosts compress: text and WebAssembly. The media packages hold PNG and MP3 files,
# already compressed; hosts send them as they are.
COMPRESSED = (".html", ".js", ".css", ".wasm", ".webmanifest", ".json")
BROTLI_QUALITY = 11
GZIP_LEVEL = 9
HOLD_SECONDS = 120  # the longest a held answer waits to be let go


@functools.lru_cache(maxsize=256)
def encoded(path, mtime, encoding):
    with open(path, "rb") as f:
        data = f.read()
    if encoding == "br":
        return brotli.compress(data, quality=BROTLI_QUALITY)
    if encoding == "gzip":
        return gzip.compress(data, GZIP_LEVEL, mtime=0)
    return data


class QuietServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        """A browser that goes away in the middle of an answer (a test's end, a navigation)
        is no error of the host's."""
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class Sent:
    def __init__(self, path, status, size, encoding):
        self.path, self.status, self.size, self.encoding = path, status, size, encoding

    def __repr__(self):
        return "%s %d %d %s" % (self.path, self.status, self.size, self.encoding or "-")


class StaticHost:
    def __init__(self, folder):
        self.folder = os.path.abspath(folder)
        self.offline = False
        self.dropped = set()  # paths whose every request is left unanswered, its connection closed
        # path -> (bytes, threading.Event or None): its next answer stops there until the
        # event is set, or, with none, its connection is closed there
        self.held = {}
        self.sent = []  # a Sent for each answer
        self._lock = threading.Lock()
        host = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            # Checked once the request has come: a connection kept open from before (the
            # service worker's own) may be waiting for it.
            def do_GET(self):
                if host.offline or self.path.split("?", 1)[0] in host.dropped:
                    self.close_connection = True
                    return
                host._answer(self)

            def log_message(self, *args):
                pass

        self.httpd = QuietServer(("127.0.0.1", 0), Handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()

    def hold(self, path, size):
        """The next answer for path sends its first size bytes, then waits until the event
        returned is set (the test lets it go)."""
        release = threading.Event()
        with self._lock:
            self.held[path] = (size, release)
        return release

    def cut(self, path, size):
        """The next answer for path sends its first size bytes, then closes its connection."""
        with self._lock:
            self.held[path] = (size, None)

    def sent_since(self, mark):
        with self._lock:
            return list(self.sent[mark:])

    def mark(self):
        with self._lock:
            return len(self.sent)

    def _note(self, path, status, size, encoding):
        with self._lock:
            self.sent.append(Sent(path, status, size, encoding))

    def _answer(self, request):
        path = request.path.split("?", 1)[0].split("#", 1)[0]
        if path.endswith("/"):
            path += "index.html"
        local = os.path.realpath(os.path.join(self.folder, path.lstrip("/")))
        if not local.startswith(self.folder + os.sep) or not os.path.isfile(local):
            body = b"not found"
            request.send_response(404)
            request.send_header("Content-Type", "text/plain")
            request.send_header("Content-Length", str(len(body)))
            request.end_headers()
            request.wfile.write(body)
            self._note(path, 404, len(body), None)
            return
        extension = os.path.splitext(local)[1]
        stat = os.stat(local)
        modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        if request.headers.get("If-Modified-Since") == modified:
            request.send_response(304)
            request.send_header("Content-Length", "0")
            request.end_headers()
            self._note(path, 304, 0, None)
            return
        accepted = [e.strip().split(";")[0] for e in
                    request.headers.get("Accept-Encoding", "").split(",")]
        encoding = None
        if extension in COMPRESSED:
            encoding = "br" if "br" in accepted else "gzip" if "gzip" in accepted else None
        body = encoded(local, stat.st_mtime, encoding)
        request.send_response(200)
        request.send_header("Content-Type", TYPES.get(extension, "application/octet-stream"))
        request.send_header("Content-Length", str(len(body)))
        request.send_header("Last-Modified", modified)
        if encoding:
            request.send_header("Content-Encoding", encoding)
            request.send_header("Vary", "Accept-Encoding")
        request.end_headers()
        with self._lock:
            held = self.held.pop(path, None)
        if held is not None and not encoding:
            size, release = held
            request.wfile.write(body[:size])
            request.wfile.flush()
            if release is None:
                request.close_connection = True
                self._note(path, 200, size, None)
                return
            release.wait(HOLD_SECONDS)
            body_left = body[size:]
        else:
            body_left = body
        request.wfile.write(body_left)
        self._note(path, 200, len(body), encoding)
