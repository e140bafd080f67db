"""Installing, playing offline, and updates: the page visited once from a static host in
headless chromium, which would offer to install it (its manifest, its icons), each file
downloaded once in the visit, the service worker's copies included; a second visit asks the
network for the page alone; then the network cut (the host answers nothing, the browser is
offline too): the page loads again from the service worker's copy, shows its title and
starts a game. A new build on the host then reaches the next visit, and the old build's
copy goes.
Run by tests/web/run.sh."""

import collections
import json
import os
import shutil
import tempfile
import unittest

import numpy
from PIL import Image

from browser import Browser
from page_helpers import (CAPTION, HOLD_SECONDS, KEY_SECONDS, MEDIA_SECONDS, copy_of_page,
                          game_medias_loaded, open_title, require_built_page, restamp,
                          shows_title_picture)
from static_host import StaticHost

KEEP_SECONDS = 60  # for the worker to fetch and check every file of the build (2 MB)
SAFE_ZONE = 0.4  # a maskable icon's art lies within this share of its side from its centre
NO_THROTTLE = dict(latency=0, downloadThroughput=-1, uploadThroughput=-1)


class OfflineTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_built_page()
        cls.folder = tempfile.mkdtemp(prefix="zorvan-offline-")
        cls.first = os.path.join(cls.folder, "first")
        cls.build = copy_of_page(cls.first)
        cls.host = StaticHost(cls.first)
        cls.browser = Browser()
        cls.browser.call("Network.enable")

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.host.close()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def caches(self):
        return self.browser.call("Runtime.evaluate", expression="caches.keys()",
                                 awaitPromise=True, returnByValue=True)["result"]["value"]

    def worker_state(self):
        return self.browser.call("Runtime.evaluate", awaitPromise=True, returnByValue=True,
                                 expression="navigator.serviceWorker.getRegistration().then("
                                 "(r) => r && ['installing', 'waiting', 'active'].map((s) => "
                                 "r[s] && s + ' ' + r[s].scriptURL))")["result"].get("value")

    def page_build(self):
        return self.browser.evaluate("document.documentElement.dataset.build")

    def play_a_game(self):
        b = self.browser
        b.wait_for("the game's media", lambda: game_medias_loaded(b), MEDIA_SECONDS)
        b.hold_until("Enter", lambda: CAPTION.match(b.title()), KEY_SECONDS, "a game")
        b.press("Escape", HOLD_SECONDS)
        b.wait_for("the title again", lambda: b.title() == "Zorvan", 5)

    def check_icons(self, icons):
        """The icons platforms ask for: 192 and 512 pixels, and a maskable one whose art
        keeps within the round safe zone, on a background that fills it."""
        sources = {(icon["sizes"], icon.get("purpose", "any")): icon["src"] for icon in icons}
        for size, purpose in ((192, "any"), (512, "any"), (512, "maskable")):
            source = sources["%dx%d" % (size, size), purpose]
            with Image.open(os.path.join(self.first, source)) as icon:
                self.assertEqual(icon.size, (size, size), source)
                pixels = numpy.asarray(icon.convert("RGBA"), dtype=numpy.float64)
            if purpose == "maskable":
                y, x = numpy.mgrid[0:size, 0:size] + 0.5
                outside = numpy.hypot(x - size / 2, y - size / 2) > SAFE_ZONE * size
                ground = pixels[outside]
                self.assertTrue((ground == ground[0]).all() and ground[0][3] == 255,
                                "the maskable icon's art outside its safe zone")

    def test_after_one_visit_it_plays_offline_and_a_new_build_replaces_it(self):
        b = self.browser
        open_title(b, self.host.url)
        self.assertEqual(self.page_build(), self.build)
        b.wait_for("the build kept for offline play",
                   lambda: self.caches() == ["zorvan-" + self.build], KEEP_SECONDS)
        b.wait_for("the worker in charge",
                   lambda: b.evaluate("navigator.serviceWorker.controller !== null"), 10)
        # Chromium would offer to install it: the manifest is whole, and it plays offline.
        manifest = b.call("Page.getAppManifest")
        self.assertEqual(manifest["errors"], [])
        fields = json.loads(manifest["data"])
        self.assertEqual((fields["id"], fields["name"], fields["display"], fields["orientation"]),
                         ("./", "Zorvan", "fullscreen", "landscape"))
        self.check_icons(fields["icons"])
        self.assertEqual(b.call("Page.getInstallabilityErrors")["installabilityErrors"], [])
        downloads = collections.Counter(sent.path for sent in self.host.sent_since(0)
                                        if sent.status == 200)
        self.assertEqual({path: n for path, n in downloads.items() if n > 1}, {},
                         "downloaded more than once in one visit")

        # The next visit asks the network for the page itself, and for nothing else but
        # the worker's script, which the browser may check for a new version at any visit.
        mark = self.host.mark()
        open_title(b, self.host.url)
        self.play_a_game()
        asked = {sent.path for sent in self.host.sent_since(mark)}
        self.assertEqual(asked - {"/sw.js"}, {"/index.html"})

        # No network: the host answers nothing and the browser is offline.
        self.host.offline = True
        b.call("Network.emulateNetworkConditions", offline=True, **NO_THROTTLE)
        try:
            mark = self.host.mark()
            open_title(b, self.host.url)
            self.assertEqual(self.page_build(), self.build)
            self.assertTrue(shows_title_picture(b.canvas()))
            self.play_a_game()
            self.assertEqual(self.host.sent_since(mark), [])
        finally:
            self.host.offline = False
            b.call("Network.emulateNetworkConditions", offline=False, **NO_THROTTLE)

        # A new build served: the next visit gets it, and its worker drops the old copy.
        second = os.path.join(self.folder, "second")
        shutil.copytree(self.first, second)
        with open(os.path.join(second, "page.css"), "a") as f:
            f.write("/* the next build */\n")
        new_build = restamp(second)
        self.assertNotEqual(new_build, self.build)
        self.host.folder = second
        open_title(b, self.host.url)
        self.assertEqual(self.page_build(), new_build)
        self.play_a_game()
        b.wait_for(lambda: "the new build kept instead of the old; kept: %s, the worker: %s" % (
            self.caches(), self.worker_state()),
            lambda: self.caches() == ["zorvan-" + new_build], KEEP_SECONDS)

    def test_a_mixed_build_is_neither_played_nor_kept(self):
        """Files of two builds on a host, as during an upload: a file of another size
        stops the page, which says which one; a file of the same size but other bytes
        plays, but the worker, which checks every file's sum, keeps no copy of it."""
        b = self.browser
        for case, change in (("longer", lambda f: f.write(b"\0")),
                             ("same size", lambda f: (f.seek(400000), f.write(b"\x55")))):
            with self.subTest(case=case):
                folder = os.path.join(self.folder, case)
                copy_of_page(folder)
                with open(os.path.join(folder, "medias.data"), "r+b") as f:
                    f.seek(0, os.SEEK_END)
                    change(f)
                host = StaticHost(folder)
                try:
                    # A longer file stops the page as it comes, maybe over the stretch-in.
                    open_title(b, host.url, wait_for_stretch_in=False)
                    if case == "longer":
                        b.wait_for("the end panel", lambda: b.evaluate(
                            "document.getElementById('ended').classList.contains('shown')"),
                            MEDIA_SECONDS)
                        self.assertIn("could not be loaded", b.evaluate(
                            "document.getElementById('ended-text').textContent"))
                        self.assertIn("medias.data", b.evaluate(
                            "document.getElementById('detail').textContent"))
                    else:
                        self.play_a_game()
                        b.wait_for("the worker's install to fail", lambda: b.call(
                            "Runtime.evaluate", awaitPromise=True, returnByValue=True,
                            expression="navigator.serviceWorker.getRegistration().then("
                            "(r) => !r || (!r.installing && !r.waiting && !r.active))")
                            ["result"]["value"], KEEP_SECONDS)
                        self.assertEqual(self.caches(), [])
                finally:
                    host.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
