// Browsers start sound only after a gesture on the page (a tap, a click, a key): each
// gesture resumes emscripten's audio context until it runs. While the page is hidden the
// contexts that were running are suspended, and resumed when it is shown again, so the
// music waits with the paused game; a context made or running while the page is hidden
// (a resume asked for just before it went) is suspended too. A context the browser closes
// is let go: the game opens a new one (src/platform/web/audio_context.js).

var audioContexts = [];
var suspendedWhileHidden = []; // until each runs again with the page shown

function watchAudioContexts() {
  ['AudioContext', 'webkitAudioContext'].forEach(function (name) {
    var Original = window[name];
    if (!Original) return;
    var Watched = function (options) {
      var context = new Original(options);
      audioContexts.push(context);
      context.addEventListener('statechange', function () { audioContextChanged(context); });
      if (pageHidden()) suspendWhileHidden(context);
      showNotice();
      return context;
    };
    Watched.prototype = Original.prototype;
    window[name] = Watched;
  });
  // The events that count as a gesture: touchend and pointerup for a finger, mousedown
  // and keydown for the rest.
  ['pointerup', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeSound, true);
  });
}

function pageHidden() {
  return document.visibilityState === 'hidden';
}

function withoutContext(list, context) {
  return list.filter(function (other) { return other !== context; });
}

function audioContextChanged(context) {
  if (context.state === 'closed') {
    audioContexts = withoutContext(audioContexts, context);
    suspendedWhileHidden = withoutContext(suspendedWhileHidden, context);
  } else if (context.state === 'running' && pageHidden()) {
    suspendWhileHidden(context);
  } else if (context.state === 'running') {
    suspendedWhileHidden = withoutContext(suspendedWhileHidden, context);
  }
  showNotice();
}

function soundRunning() {
  return audioContexts.some(function (context) { return context.state === 'running'; });
}

// A browser refuses a resume it does not allow yet (no gesture so far, an interruption
// not over) and a suspend of a context it has closed: neither is the page's error.
function askContext(context, change) {
  var asked = context[change]();
  if (asked && asked.catch) asked.catch(function () {});
}

function resumeSound() {
  if (pageHidden()) return;
  audioContexts.forEach(function (context) {
    if (context.state === 'suspended') askContext(context, 'resume');
  });
}

function suspendWhileHidden(context) {
  if (suspendedWhileHidden.indexOf(context) < 0) suspendedWhileHidden.push(context);
  askContext(context, 'suspend');
}

function suspendSoundWhileHidden(hidden) {
  if (hidden) {
    // Those shown again a moment ago may still be on their way back: suspended again too.
    audioContexts.forEach(function (context) {
      if (context.state === 'running' || suspendedWhileHidden.indexOf(context) >= 0) {
        suspendWhileHidden(context);
      }
    });
  } else {
    suspendedWhileHidden.forEach(function (context) {
      if (context.state === 'suspended') askContext(context, 'resume');
    });
  }
}
