"""The first load as a player on a phone network lives it, in headless chromium with
Chromium's own network profiles, from a static host that compresses as hosts do: a
progress bar until the title, the title before the game's media, a tap made meanwhile
kept until they are in; and the module's memory over fifty games, which must not grow.
The figures (bytes sent, compressed sizes, times, memory) are printed, never asserted as
timings. Run by tests/web/run.sh."""

import gzip
import os
import time
import unittest

import brotli

from browser import Browser
from page_helpers import (CAPTION, PAGE, START_SECONDS, game_medias_loaded, open_title,
                          require_built_page)
from static_host import StaticHost

# DevTools' presets (Network.emulateNetworkConditions): "Slow 4G" as DevTools names it
# since 2024, and the "Fast 3G" it was named before, with the same latency, counted in
# binary kilobits. Throughputs in bytes per second, latency in ms.
PROFILES = {
    "slow 4G": dict(latency=150 * 3.75, downloadThroughput=1.6e6 / 8 * 0.9,
                    uploadThroughput=750e3 / 8 * 0.9),
    "fast 3G": dict(latency=150 * 3.75, downloadThroughput=1.6 * 1024 * 1024 / 8 * 0.9,
                    uploadThroughput=750 * 1024 / 8 * 0.9),
}
LOAD_SECONDS = 120  # for a whole first load on a slow profile
GAMES = 50
# What the title needs, and what comes while it shows.
TITLE_FILES = ("index.html", "page.css", "page.js", "zorvan.js", "zorvan.wasm", "medias.js",
               "medias.data", "icons/zorvan-32.png")
GAME_FILES = ("medias-game.js", "medias-game.data")

# Before the page's scripts: when the title's caption first comes, when the first frame
# after it is drawn and when the browser paints it; the progress bar's values.
PROBE = """
window.__load = {progress: []};
(() => {
  const title = Object.getOwnPropertyDescriptor(Document.prototype, 'title');
  Object.defineProperty(Document.prototype, 'title', {
    configurable: true,
    get() { return title.get.call(this); },
    set(caption) {
      title.set.call(this, caption);
      if (caption === 'Zorvan' && !window.__load.caption) window.__load.caption = performance.now();
    },
  });
  for (const name of ['drawArrays', 'drawElements']) {
    const draw = WebGL2RenderingContext.prototype[name];
    WebGL2RenderingContext.prototype[name] = function (...args) {
      const load = window.__load;
      if (load.caption && !load.drawn) {
        load.drawn = performance.now();
        requestAnimationFrame(() => { load.painted = performance.now(); });
      }
      return draw.apply(this, args);
    };
  }
  new MutationObserver(() => {
    const bar = document.getElementById('progress');
    window.__load.progress.push([Number(bar.getAttribute('aria-valuenow')),
                                 bar.classList.contains('shown'),
                                 document.getElementById('notice').textContent]);
  }).observe(document, {subtree: true, attributes: true,
                        attributeFilter: ['aria-valuenow']});
})();
"""

FIGURES = []


def figure(line):
    FIGURES.append(line)


def tearDownModule():
    print("\n== web figures")
    for line in FIGURES:
        print(line)


def kilobytes(size):
    return "%.1f KB" % (size / 1000)


class LoadTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_built_page()
        cls.host = StaticHost(PAGE)

    @classmethod
    def tearDownClass(cls):
        cls.host.close()

    def first_load(self, profile, browser):
        """Opens the page on a cold browser over the profile; returns the milliseconds
        from navigation to the title's first frame painted."""
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=PROBE)
        browser.call("Network.enable")
        browser.call("Network.emulateNetworkConditions", offline=False, **PROFILES[profile])
        browser.open(self.host.url)
        return browser.wait_for("the title's first frame", lambda: browser.evaluate(
            "window.__load.painted"), LOAD_SECONDS)

    def received(self, browser):
        """{file: [bytes received as sent, when the last came in (ms)]} for the page and
        every file it fetched, as the browser counts them."""
        return {name.split("?")[0]: [size, end] for name, size, end in browser.evaluate(
            "performance.getEntriesByType('navigation').concat("
            "performance.getEntriesByType('resource')).map((e) => [e.name.replace(location."
            "origin + '/', '') || 'index.html', e.encodedBodySize, e.responseEnd])")}

    def test_the_first_load_on_phone_networks(self):
        for profile in PROFILES:
            with self.subTest(profile=profile):
                browser = Browser()
                try:
                    browser.emulate(390, 844, 3, True)
                    painted = self.first_load(profile, browser)
                    if profile == "slow 4G":
                        self.tap_before_the_game_medias(browser)
                    browser.wait_for("the game's media", lambda: game_medias_loaded(browser),
                                     LOAD_SECONDS)
                    self.check_progress(browser)
                    received = self.received(browser)
                finally:
                    browser.close()
                before = {name: size for name, (size, end) in received.items() if end <= painted}
                figure("%s: the title's first frame %.2f s after navigation, %s received "
                       "before it (%s); the game's media in at %.2f s, %s in all" % (
                           profile, painted / 1000, kilobytes(sum(before.values())),
                           ", ".join(sorted(before)), received["medias-game.data"][1] / 1000,
                           kilobytes(sum(size for size, end in received.values()))))
                self.assertNotIn("medias-game.data", before,
                                 "the title waited for the game's media")
                self.assertLessEqual(set(TITLE_FILES) - {"icons/zorvan-32.png"}, set(before))

    def tap_before_the_game_medias(self, browser):
        """A tap on the title before the game's media are in: the page says it is
        loading them, and the game starts once they are."""
        self.assertFalse(game_medias_loaded(browser), "too fast a network to try")
        browser.wait_for("the title", lambda: browser.title() == "Zorvan", START_SECONDS)
        browser.touch("touchStart", {1: browser.centre("#canvas")})
        time.sleep(0.15)
        browser.touch("touchEnd", {})
        browser.wait_for("the loading notice", lambda: browser.evaluate(
            "document.getElementById('notice').textContent").startswith(
                "Loading the game..."), 5)
        self.assertEqual(browser.title(), "Zorvan")
        browser.wait_for("the game started by the early tap",
                         lambda: CAPTION.match(browser.title()), LOAD_SECONDS)
        self.assertTrue(game_medias_loaded(browser))

    def check_progress(self, browser):
        progress = browser.evaluate("window.__load.progress")
        values = [value for value, _, _ in progress]
        # Two runs up to 100, each only going up: the title's files, then the game's media.
        drops = [at for at in range(1, len(values)) if values[at] < values[at - 1]]
        self.assertEqual(len(drops), 1, "the bar went back: %s" % values)
        self.assertEqual(values[drops[0] - 1], 100)
        self.assertTrue(any(0 < v < 100 and shown for v, shown, _ in progress),
                        "no progress shown between 0 and 100: %s" % progress)
        self.assertTrue(any(notice.startswith("Loading... ") for _, _, notice in progress))
        self.assertEqual(progress[-1][:2], [100, False], "the bar stays after the load")

    def test_bytes_a_static_host_sends(self):
        rows = []
        totals = {"title": [0, 0, 0], "all": [0, 0, 0]}
        for name in TITLE_FILES + GAME_FILES:
            with open(os.path.join(PAGE, name), "rb") as f:
                data = f.read()
            sizes = [len(data), len(gzip.compress(data, 9, mtime=0)),
                     len(brotli.compress(data, quality=11))]
            rows.append("  %-22s %10d %10d %10d" % (name, *sizes))
            for part in ("title", "all") if name in TITLE_FILES else ("all",):
                totals[part] = [a + b for a, b in zip(totals[part], sizes)]
        figure("bytes of each file: as it is, gzip -9, brotli -q 11")
        FIGURES.extend(rows)
        for part, (plain, gzipped, brotlied) in totals.items():
            figure("  %-22s %10d %10d %10d" % ("before the title" if part == "title" else
                                               "in all", plain, gzipped, brotlied))
        self.assertLess(totals["title"][2], totals["all"][2])

    def test_the_heap_does_not_grow_over_fifty_games(self):
        browser = Browser()
        try:
            open_title(browser, self.host.url, wait_for_stretch_in=False)
            browser.wait_for("the game's media", lambda: game_medias_loaded(browser), 20)
            heaps = []
            for game in range(GAMES):
                # RETURN held through the stretch-in is taken at the title's first look.
                browser.wait_for("the title", lambda: browser.title() == "Zorvan", 10)
                browser.key("Enter", True)
                browser.wait_for("game %d" % (game + 1), lambda: CAPTION.match(browser.title()), 5)
                browser.key("Enter", False)
                browser.key("Escape", True)
                browser.wait_for("the title after game %d" % (game + 1),
                                 lambda: browser.title() == "Zorvan", 5)
                browser.key("Escape", False)
                heaps.append(browser.evaluate("Module.HEAP8.buffer.byteLength"))
        finally:
            browser.close()
        figure("WebAssembly heap after game 1: %d bytes; after game %d: %d bytes" %
               (heaps[0], GAMES, heaps[-1]))
        self.assertEqual(heaps[-1], heaps[0], "the heap grew: %s" % heaps)


if __name__ == "__main__":
    unittest.main(verbosity=2)
