"""The first load as a player on a phone network lives it, in headless chromium with
Chromium's own network profiles, from a static host that compresses as hosts do: a
loading screen with one progress up to the title, as wide as the picture, then a second
for the game's media, the title before them; a tap on the loading screen or RETURN on
the title kept until the game can start; screen readers told of the progress a few times
only; no error in the console; and the module's memory over fifty games, which must not
grow. The figures (bytes sent, compressed sizes, times, memory) are printed, never
asserted as timings. Run by tests/web/run.sh."""

import gzip
import os
import time
import unittest

import brotli

from browser import Browser
from page_helpers import (CAPTION, PAGE, SCRIPTS_RAN, START_SECONDS, game_medias_loaded,
                          notice, open_title, require_built_page)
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
LOADING_BAR_SHARE = 0.85  # of the picture's width, for the loading screen's bar
# Changes to what screen readers are told of the progress, over a whole first load: by
# quarters, for each of its two steps (and the notices around them).
PROGRESS_TOLD_MOST = 12
GAMES = 50
# What the title needs, and what comes while it shows.
TITLE_FILES = ("index.html", "page.css", "page.js", "zorvan.js", "zorvan.wasm", "medias.js",
               "medias.data", "icons/zorvan-32.png")
GAME_FILES = ("medias-game.js", "medias-game.data")

# Before the page's scripts: when the title's caption first comes, when the first frame
# after it is drawn and when the browser paints it; the values of both progress bars, and
# whether the game's module ran at each; what screen readers are told (the live regions'
# words, leaving out what is hidden from them), at each change.
PROBE = """
window.__load = {progress: [], spoken: []};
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
  const value = (id) => Number(document.getElementById(id).getAttribute('aria-valuenow'));
  new MutationObserver(() => {
    window.__load.progress.push([value('load-progress'), value('media-progress'),
                                 typeof Module !== 'undefined' && Module.calledRun === true]);
  }).observe(document, {subtree: true, attributes: true,
                        attributeFilter: ['aria-valuenow']});
  const spoken = (node) => node.nodeType === Node.TEXT_NODE ? node.textContent :
    node.nodeType !== Node.ELEMENT_NODE || node.getAttribute('aria-hidden') === 'true' ? '' :
    Array.from(node.childNodes).map(spoken).join('');
  new MutationObserver(() => {
    const words = Array.from(document.querySelectorAll('[role=status], [aria-live]'))
      .map(spoken).join(' | ');
    const said = window.__load.spoken;
    if (said[said.length - 1] !== words) said.push(words);
  }).observe(document, {subtree: true, childList: true, characterData: true});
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
        """Opens the page on a cold browser over the profile, and returns once its scripts
        run."""
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=PROBE)
        browser.call("Network.enable")
        browser.call("Network.emulateNetworkConditions", offline=False, **PROFILES[profile])
        browser.open(self.host.url, until=SCRIPTS_RAN)

    def title_painted(self, browser):
        """The milliseconds from navigation to the title's first frame painted."""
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
        # the network, the screen, and how the player asks to play before the game can
        screens = {"slow 4G": ((390, 844, 3, True), self.tap_on_the_loading_screen),
                   "fast 3G": ((640, 360, 3, True), self.return_before_the_game_medias)}
        for profile, (screen, ask_to_play) in screens.items():
            with self.subTest(profile=profile):
                browser = Browser()
                try:
                    browser.emulate(*screen)
                    self.first_load(profile, browser)
                    painted = ask_to_play(browser)
                    self.assertTrue(game_medias_loaded(browser))
                    self.check_progress(browser, profile)
                    self.assertEqual([m for m in browser.console if m[0] in
                                      ("error", "exception")], [], "errors of a normal load")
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

    def tap_on_the_loading_screen(self, browser):
        """A tap on the loading screen, its bar as wide as the picture: the page says the
        game will start, and it starts once it can. Returns when the title was painted."""
        browser.wait_for("the loading screen's progress", lambda: browser.evaluate(
            "document.getElementById('page').classList.contains('loading') && "
            "Number(document.getElementById('load-progress').getAttribute('aria-valuenow')) > 0"),
            LOAD_SECONDS)
        bar, picture = browser.box("#load-progress"), browser.box("#canvas")
        self.assertGreaterEqual(bar[2], LOADING_BAR_SHARE * picture[2], "the loading bar")
        browser.touch("touchStart", {1: browser.centre("#canvas")})
        browser.touch("touchEnd", {})
        self.assertTrue(browser.evaluate(
            "document.getElementById('page').classList.contains('loading')"),
            "too fast a network to try")
        # Said while the page loads, or, once the title is there, while the game's media do.
        browser.wait_for("the notice of a start to come", lambda: notice(browser).startswith(
            ("The game starts once it is loaded.", "Loading the game... ")), 5)
        painted = self.title_painted(browser)
        browser.wait_for("the game started by the tap", lambda: CAPTION.match(browser.title()),
                         LOAD_SECONDS)
        return painted

    def return_before_the_game_medias(self, browser):
        """RETURN on the title before the game's media are in: the page says it is loading
        them, and the game starts once they are."""
        painted = self.title_painted(browser)
        self.assertFalse(game_medias_loaded(browser), "too fast a network to try")
        browser.wait_for("the title", lambda: browser.title() == "Zorvan", START_SECONDS)
        browser.key("Enter", True)
        browser.key("Enter", False)
        browser.wait_for("the loading notice", lambda: notice(browser).startswith(
            "Loading the game... "), 5)
        self.assertEqual(browser.title(), "Zorvan")
        browser.wait_for("the game started by the early RETURN",
                         lambda: CAPTION.match(browser.title()), LOAD_SECONDS)
        return painted

    def check_progress(self, browser, profile):
        progress = browser.evaluate("window.__load.progress")
        # One progress up to the title, whole only once the module runs; then one for the
        # game's media. Each only goes up, and shows how far it is.
        for at, name in ((0, "the first load's"), (1, "the game's media's")):
            values = [entry[at] for entry in progress]
            self.assertEqual(values, sorted(values), "%s progress went back" % name)
            self.assertEqual(values[-1], 100)
            self.assertTrue(any(0 < v < 100 for v in values), "%s: %s" % (name, values))
        self.assertTrue(all(ran for load, media, ran in progress if load == 100),
                        "the first progress whole before the module ran: %s" % progress)
        self.assertTrue(all(load == 100 for load, media, ran in progress if media > 0),
                        "the game's media's progress before the title's: %s" % progress)
        spoken = browser.evaluate("window.__load.spoken")
        progress_told = [words for words in spoken if "%" in words]
        figure("%s: what screen readers hear changed %d times up to the game, %d of them "
               "with the progress" % (profile, len(spoken), len(progress_told)))
        self.assertTrue(any("Loading the game's media" in words for words in spoken), spoken)
        self.assertLessEqual(len(progress_told), PROGRESS_TOLD_MOST,
                             "screen readers told of the progress too often: %s" % spoken)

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
