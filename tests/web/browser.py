"""Debian's chromium, headless, driven through the DevTools protocol; and a static web
server for the page, bound to 127.0.0.1."""

import base64
import functools
import http.server
import io
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket
from PIL import Image

from support import processes
from support.waiting import wait_for

CHROMIUM = os.environ.get("ZORVAN_CHROMIUM", "/usr/bin/chromium")
LAUNCH_SECONDS = 30
CALL_SECONDS = 30
STOP_SECONDS = 10  # for chromium to end after SIGTERM, before SIGKILL
POLL_SECONDS = 0.05


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def log_message(self, *args):
        pass


class Server:
    """Serves one folder on 127.0.0.1, on a port the system picks."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


# What a key press sends: DOM key, code and the Windows key code emscripten's SDL reads.
KEYS = {
    "Enter": ("Enter", "Enter", 13),
    "Escape": ("Escape", "Escape", 27),
    "ArrowUp": ("ArrowUp", "ArrowUp", 38),
    "ArrowDown": ("ArrowDown", "ArrowDown", 40),
    "ArrowLeft": ("ArrowLeft", "ArrowLeft", 37),
    "ArrowRight": ("ArrowRight", "ArrowRight", 39),
    "Tab": ("Tab", "Tab", 9),
    "Space": (" ", "Space", 32),
}
# The characters a key types: its press then presses a focused button, as a keyboard's does.
KEY_TEXT = {"Enter": "\r", "Space": " "}
SHIFT = 8  # DevTools' modifier bit


class Browser:
    """One headless chromium with a fresh profile and one page."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="zorvan-chromium-")
        args = [
            CHROMIUM, "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--no-first-run", "--disable-background-networking", "--disable-component-update",
            "--disable-sync", "--user-data-dir=" + self.profile, "--remote-debugging-port=0",
            "--window-size=800,700", "about:blank",
        ]
        # Chromium's sandbox cannot start as root; any other user keeps it.
        if os.getuid() == 0:
            args.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        preexec_fn=processes.dies_with_parent)
        self.console = []  # (level, text) of every console message of the page
        self.next_id = 0
        self.socket = websocket.create_connection(self._page_socket(), timeout=CALL_SECONDS,
                                                  suppress_origin=True)
        self.call("Runtime.enable")
        self.call("Page.enable")

    def _page_socket(self):
        port_file = os.path.join(self.profile, "DevToolsActivePort")

        def port_written():
            if self.process.poll() is not None:
                raise RuntimeError("chromium did not start: it ended with status %d" %
                                   self.process.returncode)
            return os.path.exists(port_file) and os.path.getsize(port_file) > 0
        wait_for(port_written, LAUNCH_SECONDS, "chromium's DevTools port", interval=0.1)
        with open(port_file) as f:
            port = int(f.readline())
        with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port) as reply:
            targets = json.load(reply)
        return next(t["webSocketDebuggerUrl"] for t in targets if t["type"] == "page")

    def close(self):
        try:
            self.socket.close()
        finally:
            processes.stop(self.process, grace=STOP_SECONDS)
            shutil.rmtree(self.profile, ignore_errors=True)

    def _note_event(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            params = message["params"]
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append((params["type"], text))
        elif message.get("method") == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            self.console.append(("exception", details.get("text", "") + " " +
                                 str(details.get("exception", {}).get("description", ""))))

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message["result"]
            self._note_event(message)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def open(self, url, until="document.readyState === 'complete'"):
        """Navigates and returns once the new document has loaded, or once the expression
        until holds in it (the old one is marked, so that a reload of the same address is
        not mistaken for it)."""
        self.evaluate("window.__zorvanLeaving = true")
        self.console = []
        self.call("Page.navigate", url=url)

        def loaded():
            try:
                return self.evaluate("!window.__zorvanLeaving && (%s)" % until)
            except RuntimeError:
                return False  # between two documents
        self.wait_for("the page at " + url, loaded, LAUNCH_SECONDS)

    def title(self):
        return self.evaluate("document.title")

    def wait_for(self, what, condition, seconds):
        """Polls condition() until it is true; returns its value, fails after seconds
        with what (a text, or a function that says what was last seen) and the page's last
        console messages. A wait that took more than half its deadline is printed, so that
        the pass's log shows how close a busy machine came to it."""
        started = time.monotonic()
        value = wait_for(condition, seconds,
                         lambda: "%s; console: %s" % (what() if callable(what) else what,
                                                      self.console[-10:]),
                         interval=POLL_SECONDS)
        took = time.monotonic() - started
        if took > seconds / 2:
            print("== slow wait: %s took %.1f of its %.0f s" %
                  (what() if callable(what) else what, took, seconds), flush=True)
        return value

    def box(self, selector):
        """[x, y, width, height] of the first element matching selector, in CSS pixels."""
        return self.evaluate("(() => { const r = document.querySelector(%s)"
                             ".getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()"
                             % json.dumps(selector))

    def centre(self, selector):
        x, y, width, height = self.box(selector)
        return x + width / 2, y + height / 2

    def canvas(self):
        """The canvas as the page shows it, brought back to the game's 640 by 480, RGB: the
        page scales the picture to the screen, the screenshot scales it back."""
        box = self.box("#canvas")
        ratio = self.evaluate("window.devicePixelRatio")
        shot = self.call("Page.captureScreenshot", format="png", clip={
            "x": box[0], "y": box[1], "width": box[2], "height": box[3],
            "scale": 640 / (box[2] * ratio)})
        picture = Image.open(io.BytesIO(base64.b64decode(shot["data"]))).convert("RGB")
        return picture if picture.size == (640, 480) else picture.resize((640, 480), Image.BILINEAR)

    def screenshot(self):
        """The whole page as the screen shows it, at the device's pixel ratio."""
        shot = self.call("Page.captureScreenshot", format="png")
        return Image.open(io.BytesIO(base64.b64decode(shot["data"]))).convert("RGB")

    def emulate(self, width, height, ratio=1, touch=False):
        """A device: its viewport in CSS pixels, its pixel ratio, a touch screen or not
        (a touch screen's primary pointer is coarse)."""
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=ratio, mobile=touch)
        self.call("Emulation.setTouchEmulationEnabled", enabled=touch,
                  maxTouchPoints=5 if touch else 1)

    def touch(self, kind, fingers):
        """One touch event: kind is touchStart, touchMove or touchEnd; fingers maps each
        finger (a number) that touches the screen after the event to its (x, y)."""
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=[
            {"x": x, "y": y, "id": finger} for finger, (x, y) in sorted(fingers.items())])

    def hide_page(self):
        """Hides the page as a player does, by opening another tab; returns that tab."""
        return self.call("Target.createTarget", url="about:blank")["targetId"]

    def show_page(self, tab):
        """Closes the other tab, which shows the page again."""
        self.call("Target.closeTarget", targetId=tab)

    def key(self, name, down, repeat=False, shift=False):
        """A key's press or release; repeat: one of the presses a held key repeats."""
        key, code, virtual = KEYS[name]
        extra = {"text": KEY_TEXT[name]} if down and name in KEY_TEXT else {}
        self.call("Input.dispatchKeyEvent", type="keyDown" if down else "keyUp", key=key,
                  code=code, windowsVirtualKeyCode=virtual, nativeVirtualKeyCode=virtual,
                  autoRepeat=repeat, modifiers=SHIFT if shift else 0, **extra)

    def tap_key(self, name, shift=False):
        """A key pressed and let go at once, as one taps Tab."""
        self.key(name, True, shift=shift)
        self.key(name, False, shift=shift)

    def press(self, name, hold_seconds):
        """Holds a key as a player would: the game reads the keyboard when it next looks."""
        self.key(name, True)
        time.sleep(hold_seconds)
        self.key(name, False)

    def hold_until(self, name, until, seconds, what):
        """Holds a key until until() is true (a player's press lasts that long: the game
        reads the keys held when it looks, which the title's stretch-in puts off for as
        long as a busy machine makes it last), then lets it go; returns what until() gave."""
        self.key(name, True)
        try:
            return self.wait_for(what, until, seconds)
        finally:
            self.key(name, False)

    def click_canvas(self):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=400, y=300, button="left",
                      clickCount=1)
