// The first load, in two steps so that the title comes early: the module (zorvan.js and
// zorvan.wasm) and the title's media package (medias.data: the title picture and sound)
// are all the title needs; the game's media package (medias-game.data: the playfield,
// the fighter, the balls, the music) comes while the title shows. RETURN waits for it:
// a start asked for before is made once it is there. A progress bar shows both.
// Every file is asked for under the build's id (?v=), so that no cache mixes two builds.

var build = document.documentElement.dataset.build || '';
var stamped = build.charAt(0) !== '@';
var expectedSizes = stamped ? JSON.parse(document.documentElement.dataset.sizes) : {};
var loaded = {}; // file -> bytes received so far
var gameMediasReady = false;
var startWanted = false;

function versioned(name) {
  return stamped ? name + '?v=' + build : name;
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

function fetchOk(name) {
  return fetch(versioned(name)).then(function (response) {
    if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
    return response;
  });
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
      throw new Error(name + ': ' + bytes.byteLength + ' bytes where this page expects ' +
                      expectedSizes[name] + '; the server may hold a newer version');
    }
    return bytes;
  });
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
  var script = fetchOk(name + '.js').then(function (response) { return response.text(); });
  return Promise.all([script, fetchBytes(name + '.data', onProgress)]).then(function (both) {
    preloadedPackages[name + '.data'] = both[1];
    runScript(both[0]);
  });
}

function showProgress(fraction, text) {
  var bar = document.getElementById('progress');
  var percent = Math.floor(fraction * 100);
  bar.classList.toggle('shown', fraction < 1);
  bar.setAttribute('aria-valuenow', String(percent));
  document.getElementById('progress-done').style.width = percent + '%';
  if (text) setNotice(text + ' ' + percent + '%');
}

var TITLE_FILES = ['zorvan.wasm', 'medias.data'];
var GAME_FILES = ['medias-game.data'];

function showTitleProgress() {
  showProgress(loadProgress(TITLE_FILES), 'Loading...');
}

function showGameProgress() {
  showProgress(loadProgress(GAME_FILES), startWanted ? 'Loading the game...' : '');
}

// RETURN, from a key or from the page's controls, is held back until the game's media
// are there; the start it asked for is made then.
function holdBackEarlyStarts() {
  ['keydown', 'keyup'].forEach(function (type) {
    window.addEventListener(type, function (event) {
      if (gameMediasReady || gameEnded || event.key !== 'Enter') return;
      event.stopImmediatePropagation();
      event.preventDefault();
      if (type === 'keydown' && !startWanted) {
        startWanted = true;
        showGameProgress();
      }
    }, true);
  });
}

function startWhenAsked() {
  if (!startWanted) return;
  startWanted = false;
  holdKey('Enter', 'early start');
  setTimeout(function () { releaseKey('Enter', 'early start'); }, 200);
}

function loadGameMedias() {
  loadMediaPackage('medias-game', showGameProgress).then(function () {
    gameMediasReady = true;
    showProgress(1);
    showNotice();
    startWhenAsked();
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
      return WebAssembly.instantiate(both[0], imports);
    }).then(function (result) {
      receive(result.instance, result.module);
    }, loadFailed);
    return {};
  };
  holdBackEarlyStarts();
  showTitleProgress();
  var script = document.createElement('script');
  script.src = versioned('zorvan.js');
  script.onerror = function () { loadFailed(new Error('zorvan.js could not be loaded')); };
  document.body.appendChild(script);
  titleMedias.catch(loadFailed);
}
