"""The first load as a player on a phone network lives it, in headless chromium with
Chromium's own network profiles, from a static host that compresses as hosts do: a
loading screen with one progress up to the title, as wide as the picture, then a second
for what a game waits for, the title before it; a tap on the loading screen or RETURN on
the title kept until the game can start; screen readers told of the progress a few times
only; no error in the console; and the module's memory over fifty games, which must not
grow. The figures (bytes sent, compressed sizes, times of three loads on each profile and
their medians, memory) are printed with their targets, met or MISSED, never asserted as
timings: what is asserted is what the page and the game did. Run by tests/web/run.sh."""

import gzip
import os
import statistics
import time
import unittest

import brotli

from browser import Browser
from page_helpers import (CAPTION, PAGE, SCRIPTS_RAN, START_SECONDS, game_medias_loaded,
                          media_contents, notice, open_title, require_built_page)
from static_host import StaticHost

# DevTools' presets (Network.emulateNetworkConditions), as DevTools names them since 2024:
# "Slow 4G" (1.6 Mbps, 150 ms) and "Fast 4G" (9 Mbps, 60 ms), with DevTools' own
# factors (throughput x 0.9, latency x 3.75 and x 2.75). Throughputs in bytes per
# second, latency in ms.
PROFILES = {
    "slow 4G": dict(latency=150 * 3.75, downloadThroughput=1.6e6 / 8 * 0.9,
                    uploadThroughput=750e3 / 8 * 0.9),
    "fast 4G": dict(latency=60 * 2.75, downloadThroughput=9e6 / 8 * 0.9,
                    uploadThroughput=1.5e6 / 8 * 0.9),
}
LOADS = 3  # on each profile, for the median
# Seconds from navigation: the title's first frame, and a game asked for at once started.
TARGETS = {"slow 4G": (2.0, 3.0), "fast 4G": (1.2, None)}
LOAD_SECONDS = 120  # for a whole first load on a slow profile
LOADING_BAR_SHARE = 0.85  # of the picture's width, for the loading screen's bar
# Changes to what screen readers are told of the progress, over a whole first load: by
# quarters, for each of its two steps (and the notices around them).
PROGRESS_TOLD_MOST = 12
GAMES = 50
# What the title needs, as files the page asks for (and the favicon, which the browser
# asks for itself); the media file's title part comes first in it.
TITLE_FILES = ("index.html", "page.css", "page.js", "zorvan.js", "zorvan.wasm", "medias.data",
               "icons/zorvan-32.png")

# Before the page's scripts: when the title's caption first comes, when the first frame
# after it is drawn and when the browser paints it; the values of both progress bars, and
# whether the game's module ran at each; what screen readers are told (the live regions'
# words, leaving out what is hidden from them), at each change; at the first touch, whether
# the page was still loading, whether a game's media were in, and how many changes had been
# told by then.
PROBE = """
window.__load = {progress: [], spoken: []};
(() => {
  window.addEventListener('pointerdown', () => {
    if ('tap' in window.__load) return;
    const media = document.getElementById('media-progress');
    window.__load.tap = {
      loading: document.getElementById('page').classList.contains('loading'),
      mediaIn: media !== null && media.getAttribute('aria-valuenow') === '100',
      spoken: window.__load.spoken.length};
  }, true);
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
        """Three cold loads on each profile, a game asked for at once by a tap on the
        loading screen, and their figures. (That the title does not wait for a game's
        media, nor a game for the music, is shown with the host holding them back.)"""
        _, title_end = media_contents()
        for profile in PROFILES:
            loads = []
            tapped_while_loading = []
            for load in range(LOADS):
                with self.subTest(profile=profile, load=load + 1):
                    browser = Browser()
                    try:
                        browser.emulate(390, 844, 3, True)
                        self.first_load(profile, browser)
                        figures, tap = self.tap_on_the_loading_screen(browser, profile,
                                                                      load == 0)
                        tapped_while_loading.append(tap["loading"])
                        browser.wait_for("the music", lambda: browser.evaluate(
                            "Object.keys(Module.comingFiles).length === 0 && "
                            "performance.getEntriesByName(location.origin + '/medias.data?v=' +"
                            " document.documentElement.dataset.build)[0].responseEnd > 0"),
                            LOAD_SECONDS)
                        if load == 0:
                            self.check_progress(browser, profile, tap)
                        self.assertEqual([m for m in browser.console if m[0] in
                                          ("error", "exception")], [], "errors of a normal load")
                        received = self.received(browser)
                    finally:
                        browser.close()
                    painted, game = figures
                    before = {name: size for name, (size, end) in received.items()
                              if end <= painted}
                    # The media file is still coming when the title shows: its title part.
                    before_bytes = sum(before.values()) + (0 if "medias.data" in before
                                                           else title_end)
                    music = received["medias.data"][1]
                    loads.append((painted, game, music))
                    figure("%s, load %d: the title's first frame %.2f s after navigation, "
                           "%s received before it; a game asked for on the loading screen "
                           "started at %.2f s; the music in at %.2f s, %s in all" % (
                               profile, load + 1, painted / 1000, kilobytes(before_bytes),
                               game / 1000, music / 1000,
                               kilobytes(sum(size for size, end in received.values()))))
                    self.assertLessEqual(set(TITLE_FILES) - {"icons/zorvan-32.png",
                                                             "medias.data"}, set(before))
            if profile == "slow 4G":  # seconds of loading screen: a tap should come on it
                self.assertTrue(any(tapped_while_loading), "too fast a network to try: no "
                                "tap of %d loads came while the page loaded" % LOADS)
            self.median_figures(profile, loads)

    def median_figures(self, profile, loads):
        painted, game, music = (statistics.median(values) / 1000 for values in zip(*loads))
        title_target, game_target = TARGETS[profile]

        def against(value, target):
            if target is None:
                return ""
            return " (target %.1f s: %s)" % (target, "met" if value <= target else "MISSED")
        figure("%s: median of %d loads (load average %.1f): the title's first frame %.2f s%s; "
               "a game asked for at once %.2f s%s; the music %.2f s" % (
                   profile, len(loads), os.getloadavg()[0], painted,
                   against(painted, title_target), game, against(game, game_target), music))

    def tap_on_the_loading_screen(self, browser, profile, check_the_bar):
        """A tap on the loading screen: the page says the game will start, and it starts
        once it can. Returns when the title was painted and when the game started (ms
        after navigation), and the page's state when the tap came (PROBE): a busy machine
        may make the test slower to tap than the page to load."""
        browser.wait_for("the loading screen's progress", lambda: browser.evaluate(
            "document.getElementById('page').classList.contains('loading') && "
            "Number(document.getElementById('load-progress').getAttribute('aria-valuenow')) > 0"),
            LOAD_SECONDS)
        if check_the_bar:
            bar, picture = browser.box("#load-progress"), browser.box("#canvas")
            self.assertGreaterEqual(bar[2], LOADING_BAR_SHARE * picture[2], "the loading bar")
        browser.touch("touchStart", {1: browser.centre("#canvas")})
        browser.touch("touchEnd", {})
        tap = browser.wait_for("the page to take the tap",
                               lambda: browser.evaluate("window.__load.tap"), 5)
        if tap["loading"] or not tap["mediaIn"]:
            # Said while the page loads, or, once the title is there, while a game's media
            # come: as the page told screen readers, the notice may be gone by the time
            # the test looks.
            browser.wait_for("the notice of a start to come", lambda: any(
                "The game starts once" in words
                for words in browser.evaluate("window.__load.spoken")[tap["spoken"]:]), 5)
        painted = self.title_painted(browser)
        browser.wait_for("the game started by the tap", lambda: CAPTION.match(browser.title()),
                         LOAD_SECONDS)
        return (painted, browser.evaluate("performance.now()")), tap

    def test_return_on_the_title_before_a_games_media(self):
        """The title before a game's media (the host holds them back halfway), and RETURN
        on it: the bar shows how far they are, the page says it is loading them, and the
        game starts once they are in."""
        files, title_end = media_contents()
        game_end = max(start + (head if part == "later" else size)
                       for start, size, part, head in files.values())
        release = self.host.hold("/medias.data", (title_end + game_end) // 2)
        browser = Browser()
        try:
            browser.call("Page.addScriptToEvaluateOnNewDocument", source=PROBE)
            browser.emulate(640, 360, 3, True)
            open_title(browser, self.host.url, wait_for_stretch_in=False)
            shown = browser.evaluate(
                "Number(document.getElementById('media-progress').getAttribute('aria-valuenow'))")
            self.assertTrue(0 < shown < 100, "a game's media at %s %%" % shown)
            browser.key("Enter", True)
            browser.key("Enter", False)
            browser.wait_for("the loading notice", lambda: notice(browser).startswith(
                "Loading the game... "), 5)
            self.assertEqual(browser.title(), "Zorvan")
            release.set()
            browser.wait_for("the game started by the early RETURN",
                             lambda: CAPTION.match(browser.title()), START_SECONDS)
        finally:
            release.set()
            browser.close()

    def check_progress(self, browser, profile, tap):
        progress = browser.evaluate("window.__load.progress")
        # One progress up to the title, whole only once the module runs; then one for the
        # game's media. Each only goes up, and shows how far it is.
        for at, name in ((0, "the first load's"), (1, "the game's media's")):
            values = [entry[at] for entry in progress]
            self.assertEqual(values, sorted(values), "%s progress went back" % name)
            self.assertEqual(values[-1], 100)
        # (The second's steps are seen with the host holding a game's media back.)
        loading = [entry[0] for entry in progress]
        self.assertTrue(any(0 < v < 100 for v in loading), "the first load's: %s" % loading)
        self.assertTrue(all(ran for load, media, ran in progress if load == 100),
                        "the first progress whole before the module ran: %s" % progress)
        self.assertTrue(all(load == 100 for load, media, ran in progress if media > 0),
                        "the game's media's progress before the title's: %s" % progress)
        spoken = browser.evaluate("window.__load.spoken")
        progress_told = [words for words in spoken if "%" in words]
        figure("%s: what screen readers hear changed %d times up to the game, %d of them "
               "with the progress" % (profile, len(spoken), len(progress_told)))
        if not tap["mediaIn"]:  # the tap came before them: the page said it waits for them
            self.assertTrue(any("Loading the game's media" in words for words in spoken),
                            spoken)
        self.assertLessEqual(len(progress_told), PROGRESS_TOLD_MOST,
                             "screen readers told of the progress too often: %s" % spoken)

    def test_bytes_a_static_host_sends(self):
        """Each file as it is and compressed; the media file's title part, the part that
        comes before the title, is counted apart."""
        rows = []
        totals = {"title": [0, 0, 0], "all": [0, 0, 0]}
        _, title_end = media_contents()
        with open(os.path.join(PAGE, "medias.data"), "rb") as f:
            title_part = f.read(title_end)
        for name in TITLE_FILES + ("medias.data (title part)",):
            if name == "medias.data (title part)":
                data = title_part
            else:
                with open(os.path.join(PAGE, name), "rb") as f:
                    data = f.read()
            sizes = [len(data), len(gzip.compress(data, 9, mtime=0)),
                     len(brotli.compress(data, quality=11))]
            rows.append("  %-24s %10d %10d %10d" % (name, *sizes))
            if name != "medias.data":
                totals["title"] = [a + b for a, b in zip(totals["title"], sizes)]
            if name != "medias.data (title part)":
                totals["all"] = [a + b for a, b in zip(totals["all"], sizes)]
        figure("bytes of each file: as it is, gzip -9, brotli -q 11")
        FIGURES.extend(rows)
        for part, (plain, gzipped, brotlied) in totals.items():
            figure("  %-24s %10d %10d %10d" % ("before the title" if part == "title" else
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
