// Browsers start sound only after a gesture on the page (a tap, a click, a key): each
// gesture resumes emscripten's audio context until it runs. While the page is hidden the
// contexts that were running are suspended, and resumed when it is shown again, so the
// music waits with the paused game.

var audioContexts = [];
var suspendedWhileHidden = [];

function watchAudioContexts() {
  ['AudioContext', 'webkitAudioContext'].forEach(function (name) {
    var Original = window[name];
    if (!Original) return;
    var Watched = function (options) {
      var context = new Original(options);
      audioContexts.push(context);
      context.addEventListener('statechange', showNotice);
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

function soundRunning() {
  return audioContexts.some(function (context) { return context.state === 'running'; });
}

function resumeSound() {
  if (document.visibilityState === 'hidden') return;
  audioContexts.forEach(function (context) {
    if (context.state === 'suspended') context.resume();
  });
}

function suspendSoundWhileHidden(hidden) {
  if (hidden) {
    suspendedWhileHidden = audioContexts.filter(function (context) {
      return context.state === 'running';
    });
    suspendedWhileHidden.forEach(function (context) { context.suspend(); });
  } else {
    suspendedWhileHidden.forEach(function (context) {
      if (context.state === 'suspended') context.resume();
    });
    suspendedWhileHidden = [];
  }
}
