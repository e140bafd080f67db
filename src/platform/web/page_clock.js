// The game's clock in a browser: emscripten's SDL_GetTicks and SDL_Delay, replaced so
// that a hidden page (another tab, the phone locked) pauses the game. While the page is
// hidden the ticks stand still and a frame's wait does not end, so no frame runs; shown
// again, the game goes on from the tick it stopped at. The difficulty schedule, the death
// sequence and the caption's frame counter, all timed in ticks, never see the pause.
// Linked with --js-library: a definition here replaces emscripten's own.
mergeInto(LibraryManager.library, {
  $pageClock__postset: 'pageClock.start();',
  $pageClock: {
    origin: 0, // performance.now() when the module started
    hiddenFor: 0, // milliseconds the page was hidden, in all
    hiddenSince: null, // performance.now() when it was hidden, while it is
    heldWait: null, // the frame wait that the hidden page holds back

    start: function() {
      pageClock.origin = performance.now();
      if (typeof document === 'undefined') return;
      if (document.visibilityState === 'hidden') pageClock.hiddenSince = pageClock.origin;
      document.addEventListener('visibilitychange', pageClock.onVisibilityChange);
    },

    // Milliseconds since the module started, less the time the page was hidden.
    now: function() {
      var at = pageClock.hiddenSince !== null ? pageClock.hiddenSince : performance.now();
      return at - pageClock.origin - pageClock.hiddenFor;
    },

    onVisibilityChange: function() {
      var hidden = document.visibilityState === 'hidden';
      if (hidden && pageClock.hiddenSince === null) {
        pageClock.hiddenSince = performance.now();
      } else if (!hidden && pageClock.hiddenSince !== null) {
        pageClock.hiddenFor += performance.now() - pageClock.hiddenSince;
        pageClock.hiddenSince = null;
        var held = pageClock.heldWait;
        pageClock.heldWait = null;
        if (held) safeSetTimeout(held, 0);
      }
    },

    // Calls wakeUp once the clock has moved on by delay milliseconds and the page is shown.
    // The first timer is the plain wait emscripten's own SDL_Delay makes; only a page that
    // was hidden meanwhile waits again, for what is left of the delay.
    wait: function(delay, wakeUp) {
      var until = pageClock.now() + delay;
      function check() {
        if (pageClock.hiddenSince !== null) {
          pageClock.heldWait = check;
          return;
        }
        var left = until - pageClock.now();
        if (left >= 1) safeSetTimeout(check, left);
        else wakeUp();
      }
      safeSetTimeout(check, delay);
    },
  },

  SDL_GetTicks__deps: ['$pageClock'],
  SDL_GetTicks__proxy: 'sync',
  SDL_GetTicks__sig: 'i',
  SDL_GetTicks: function() {
    return pageClock.now() | 0;
  },

  SDL_Delay__deps: ['$pageClock', '$safeSetTimeout'],
  SDL_Delay__sig: 'vi',
  SDL_Delay: function(delay) {
    Asyncify.handleSleep(function(wakeUp) {
      pageClock.wait(delay, wakeUp);
    });
  },
});
