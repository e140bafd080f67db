// The first load, in two steps so that the title comes early: the module (zorvan.js and
// zorvan.wasm) and the title's media package (medias.data: the title picture and sound)
// are all the title needs; the game's media package (medias-game.data: the playfield,
// the fighter, the balls, the music) comes while the title shows. The loading screen has
// one progress up to the title: the bytes of what the title needs, then the module's
// start; the bar under the picture then has a second one, for the game's media.
// Every file is asked for under the build's id (?v=), so that no cache mixes two builds.
// A file that cannot be had stops the load with what went wrong: missing from the host,
// an error of the host's, the network, or a file of another build.

var build = document.documentElement.dataset.build || '';
var stamped = build.charAt(0) !== '@';
var expectedSizes = stamped ? JSON.parse(document.documentElement.dataset.sizes) : {};
var loaded = {}; // file -> bytes received so far
var moduleStep = 0; // what is done of the module's start: 0, then DOWNLOADED, INSTANTIATED
var gameMediasReady = false;

var TITLE_FILES = ['zorvan.wasm', 'medias.data'];
var GAME_FILES = ['medias-game.data'];
// The share of the first progress that the title's bytes make; the module's compiling and
// start make the rest.
var DOWNLOADED = 0.9;
var INSTANTIATED = 0.97;

function versioned(name) {
  return stamped ? name + '?v=' + build : name;
}

// Why a file could not be had: what the player is told, and whether trying again can help.
var FAILURES = {
  missing: { text: 'The game could not be loaded: a file is missing from the host.',
             retry: false },
  host: { text: 'The game could not be loaded: the host could not send a file. Try again later.',
          retry: true },
  network: { text: 'The game could not be loaded: the network failed. Check the connection ' +
                   'and try again.', retry: true },
  version: { text: 'The game could not be loaded: the host has a newer version. Try again.',
             retry: true },
};

function loadError(kind, detail) {
  var error = new Error(detail);
  error.failure = kind;
  return error;
}

function fileRefused(name, response) {
  var answer = response.status + (response.statusText ? ' ' + response.statusText : '');
  if (response.status === 404 || response.status === 410) {
    return loadError('missing', name + ' is not on the host (' + answer + ')');
  }
  return loadError('host', name + ': the host answered ' + answer);
}

function networkFailed(name) {
  return function (error) {
    if (error && error.failure) throw error;
    throw loadError('network', name + ': ' + (error && error.message || error));
  };
}

function fetchOk(name) {
  return fetch(versioned(name)).then(function (response) {
    if (!response.ok) throw fileRefused(name, response);
    return response;
  }, networkFailed(name));
}

function loadProgress(names) {
  var total = 0;
  var done = 0;
  names.forEach(function (name) {
    total += expectedSizes[name] || 0;
    done += Math.min(loaded[name] || 0, expectedSizes[name] || 0);
  });
  return total > 0 ? done / total : 0;
}

// The file's bytes, counted as they come in; a size other than the build's means a
// half-uploaded or newer build on the server.
function fetchBytes(name, onProgress) {
  return fetchOk(name).then(function (response) {
    if (!response.body || !response.body.getReader) return response.arrayBuffer();
    var reader = response.body.getReader();
    var chunks = [];
    var received = 0;
    function next() {
      return reader.read().then(function (part) {
        if (part.done) return;
        chunks.push(part.value);
        received += part.value.byteLength;
        loaded[name] = received;
        onProgress();
        return next();
      });
    }
    return next().then(function () {
      var bytes = new Uint8Array(received);
      var at = 0;
      chunks.forEach(function (chunk) { bytes.set(chunk, at); at += chunk.byteLength; });
      return bytes.buffer;
    });
  }).then(function (bytes) {
    loaded[name] = bytes.byteLength;
    onProgress();
    if (stamped && bytes.byteLength !== expectedSizes[name]) {
      throw loadError('version', name + ': ' + bytes.byteLength + ' bytes where this page ' +
                      'expects ' + expectedSizes[name]);
    }
    return bytes;
  }).catch(networkFailed(name));
}

function runScript(text) {
  var script = document.createElement('script');
  script.textContent = text;
  document.head.appendChild(script);
}

// A media package: its loader script (made by emscripten's file packager) run with its
// data already fetched, which it takes from Module.getPreloadedPackage.
var preloadedPackages = {};
function loadMediaPackage(name, onProgress) {
  var script = fetchOk(name + '.js').then(function (response) {
    return response.text();
  }).catch(networkFailed(name + '.js'));
  return Promise.all([script, fetchBytes(name + '.data', onProgress)]).then(function (both) {
    preloadedPackages[name + '.data'] = both[1];
    runScript(both[0]);
  });
}

function showBar(id, fraction) {
  var bar = document.getElementById(id);
  var percent = String(percentOf(fraction));
  if (bar.getAttribute('aria-valuenow') === percent) return false;
  bar.setAttribute('aria-valuenow', percent);
  bar.querySelector('.progress-done').style.width = percent + '%';
  return true;
}

// The first progress: the title's bytes, then the module's start; whole once it runs.
function titleProgress() {
  if (gameStarted) return 1;
  return Math.max(moduleStep, DOWNLOADED * loadProgress(TITLE_FILES));
}

function showTitleProgress() {
  var fraction = titleProgress();
  if (!showBar('load-progress', fraction)) return;
  document.getElementById('loading-text').textContent = 'Loading... ' + percentOf(fraction) + '%';
  showNotice();
}

function showGameProgress() {
  var bar = document.getElementById('media-progress');
  bar.classList.toggle('shown', gameStarted && !gameMediasReady && !gameEnded);
  if (showBar('media-progress', gameMediasReady ? 1 : loadProgress(GAME_FILES))) showNotice();
}

function loadGameMedias() {
  loadMediaPackage('medias-game', showGameProgress).then(function () {
    gameMediasReady = true;
    showGameProgress();
    showNotice();
    startWhenReady();
    offerOffline();
  }, loadFailed);
}

// Starts the whole load; the module is compiled once the title's package is in too, so
// that its files are in place before the game starts.
function loadGame(module) {
  var wasm = fetchBytes('zorvan.wasm', showTitleProgress);
  var titleMedias = loadMediaPackage('medias', showTitleProgress);
  module.getPreloadedPackage = function (name) {
    var data = preloadedPackages[name] || null;
    delete preloadedPackages[name];
    return data;
  };
  module.instantiateWasm = function (imports, receive) {
    Promise.all([wasm, titleMedias]).then(function (both) {
      moduleStep = DOWNLOADED;
      showTitleProgress();
      return WebAssembly.instantiate(both[0], imports);
    }).then(function (result) {
      moduleStep = INSTANTIATED;
      showTitleProgress();
      receive(result.instance, result.module);
    }, loadFailed);
    return {};
  };
  showTitleProgress();
  var script = document.createElement('script');
  script.src = versioned('zorvan.js');
  // A script's error does not say why: asked again, the answer does.
  script.onerror = function () {
    fetchOk('zorvan.js').then(function () {
      throw loadError('network', 'zorvan.js could not be loaded');
    }).catch(loadFailed);
  };
  document.body.appendChild(script);
  titleMedias.catch(loadFailed);
}
