// The sound device in a browser: emscripten's SDL plays through one Web Audio context
// (SDL.audioContext, made at the first SDL_OpenAudio and kept across closes), which the
// browser may suspend (a failed or changed output, a call on a phone) or close. The sound
// layer looks at it on a timer of the page, between two of the game's frames: the page
// has one thread, and the game is then asleep in its frame wait. Linked with --js-library.
mergeInto(LibraryManager.library, {
  $audioContextWatch__deps: ['$SDL', '$safeSetTimeout'],
  $audioContextWatch__postset: 'audioContextWatch.start();',
  $audioContextWatch: {
    // A context that stops running while the page is shown is given this long to run
    // again before the device counts as lost: a browser moving to another output
    // suspends and resumes it within milliseconds, and the page's own resume of a
    // context it suspended while hidden takes as long. The music, which waits meanwhile,
    // is that much behind the game once the device is back.
    LOST_AFTER_MS: 250,
    context: null, // the context of the device opened last
    ran: false, // whether it has ever run: one that never did waits for a gesture
    stoppedAt: 0, // performance.now() when it last stopped running
    shownAt: 0, // performance.now() when the page was last shown
    pass: 0, // the sound layer's watch, a function of the module's table, once started
    runs: 0, // watches started or stopped so far: a timer of an earlier one ends

    start: function() {
      if (typeof document === 'undefined') return;
      document.addEventListener('visibilitychange', function() {
        if (audioContextWatch.hidden()) return;
        audioContextWatch.shownAt = performance.now();
        audioContextWatch.passSoon(); // a closed context's device opens again
      });
    },

    hidden: function() {
      return typeof document !== 'undefined' && document.visibilityState === 'hidden';
    },

    // The game is asleep in its frame wait whenever a timer runs: the pass never meets a
    // sound call in progress, as emscripten's own audio callback never does. The runtime
    // that has exited calls no timer.
    passNow: function() {
      if (audioContextWatch.pass) {{{ makeDynCall('v', 'audioContextWatch.pass') }}}();
    },

    // Once more before the next period: when the context may have come back, or when it
    // will have been stopped for LOST_AFTER_MS.
    passSoon: function(delay) {
      if (audioContextWatch.pass) safeSetTimeout(audioContextWatch.passNow, delay || 0);
    },

    // Browsers resume a context only when they allow it (after a gesture on the page, once
    // an interruption is over); a refusal is not an error of the game's.
    askToResume: function(context) {
      if (audioContextWatch.hidden() || context.state === 'running' || context.state === 'closed')
        return;
      var asked = context.resume();
      if (asked && asked.catch) asked.catch(function() {});
    },

    watch: function(context) {
      var watch = audioContextWatch;
      if (watch.context === context) return; // the same context, opened again
      watch.context = context;
      watch.ran = context.state === 'running';
      watch.stoppedAt = performance.now();
      context.addEventListener('statechange', function() {
        if (context !== watch.context) return;
        if (context.state === 'running') {
          watch.ran = true;
          watch.passSoon();
          return;
        }
        watch.stoppedAt = performance.now();
        // Stopped from outside while shown (a hidden page suspends it itself): asked to
        // run again at once, which a browser that needs no gesture for it allows.
        if (!watch.ran || watch.hidden()) return;
        watch.askToResume(context);
        watch.passSoon(watch.LOST_AFTER_MS + 1);
      });
    },

    // Stopped for LOST_AFTER_MS of shown time, or closed. A context that never ran has not
    // been allowed to start yet, and the hidden page's pause is the page's own.
    lost: function() {
      var watch = audioContextWatch;
      var context = SDL.audioContext;
      if (!context || context.state === 'closed') return true;
      if (context.state === 'running' || !watch.ran || watch.hidden()) return false;
      var stoppedFor = performance.now() - Math.max(watch.stoppedAt, watch.shownAt);
      return stoppedFor >= watch.LOST_AFTER_MS;
    },

    // While the device is closed. Never while the page is hidden: its sound waits with
    // the paused game. A closed context is forgotten, so that the next SDL_OpenAudio
    // makes a new one (SDL keeps the one it has, closed or not); a suspended one is asked
    // to run, and the device opens again once it does.
    mayReopen: function() {
      var watch = audioContextWatch;
      if (watch.hidden()) return false;
      var context = SDL.audioContext;
      if (!context || context.state === 'closed') {
        SDL.audioContext = null;
        return true;
      }
      if (context.state === 'running') return true;
      if (watch.ran) watch.askToResume(context);
      return false;
    },
  },

  zorvan_audio_context_opened__deps: ['$audioContextWatch', '$SDL'],
  zorvan_audio_context_opened__sig: 'v',
  zorvan_audio_context_opened: function() {
    if (SDL.audioContext) audioContextWatch.watch(SDL.audioContext);
  },

  zorvan_audio_context_lost__deps: ['$audioContextWatch'],
  zorvan_audio_context_lost__sig: 'i',
  zorvan_audio_context_lost: function() {
    return audioContextWatch.lost() ? 1 : 0;
  },

  zorvan_audio_context_may_reopen__deps: ['$audioContextWatch'],
  zorvan_audio_context_may_reopen__sig: 'i',
  zorvan_audio_context_may_reopen: function() {
    return audioContextWatch.mayReopen() ? 1 : 0;
  },

  // Calls pass every periodMs, and soon after the context runs again or the page is shown.
  zorvan_start_audio_watch__deps: ['$audioContextWatch', '$safeSetTimeout'],
  zorvan_start_audio_watch__sig: 'vii',
  zorvan_start_audio_watch: function(pass, periodMs) {
    var watch = audioContextWatch;
    if (watch.pass) return;
    watch.pass = pass;
    var run = ++watch.runs;
    function tick() {
      if (watch.runs !== run) return;
      watch.passNow();
      safeSetTimeout(tick, periodMs);
    }
    safeSetTimeout(tick, periodMs);
  },

  zorvan_stop_audio_watch__deps: ['$audioContextWatch'],
  zorvan_stop_audio_watch__sig: 'v',
  zorvan_stop_audio_watch: function() {
    audioContextWatch.pass = 0;
    ++audioContextWatch.runs;
  },
});
