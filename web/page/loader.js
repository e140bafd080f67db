// The first load, so that the title comes early and a game soon after: the module
// (zorvan.js and zorvan.wasm) and the one media file (medias.data, web/package_medias.py),
// read as it comes. Its table of contents comes first, then the title's picture and
// sound, which are all the title needs with the module; then what a game needs (the
// playfield, the fighter, the balls, their sounds); then the music, which a game does not
// wait for: only its first bytes, so that the game can tell at once whether it can play
// it. The whole music is written over them once it is in, and the game, told so, plays it
// from where it would be by then. Each file goes into the game's file system as soon as
// its bytes are in. The loading screen has one progress up to the title: the bytes of
// what the title needs, then the module's start; the bar under the picture then has a
// second one, for what a game waits for.
// Every file is asked for under the build's id (?v=), so that no cache mixes two builds.
// A file that cannot be had stops the load with what went wrong: missing from the host,
// an error of the host's, the network, or a file of another build.

var build = document.documentElement.dataset.build || '';
var stamped = build.charAt(0) !== '@';
var expectedSizes = stamped ? JSON.parse(document.documentElement.dataset.sizes) : {};
var loaded = {}; // file -> bytes received so far
var instantiated = false; // the module is compiled and made
var titleMediasReady = false;
var gameMediasReady = false; // all a game waits for is in the game's file system

// The share of the first progress that the title's bytes make; the module's compiling and
// start make the rest.
var DOWNLOADED = 0.9;
var INSTANTIATED = 0.97;

function versioned(name) {
  return stamped ? name + '?v=' + build : name;
}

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

// The file's bytes, counted as they come in, each new part handed to onPart; a size other
// than the build's means a half-uploaded or newer build on the server.
function fetchParts(name, onPart) {
  return fetchOk(name).then(function (response) {
    var received = 0;
    function take(bytes) {
      received += bytes.byteLength;
      loaded[name] = received;
      onPart(bytes);
    }
    if (!response.body || !response.body.getReader) {
      return response.arrayBuffer().then(function (bytes) { take(new Uint8Array(bytes)); });
    }
    var reader = response.body.getReader();
    function next() {
      return reader.read().then(function (part) {
        if (part.done) return;
        take(part.value);
        return next();
      });
    }
    return next();
  }).then(function () {
    if (stamped && loaded[name] !== expectedSizes[name]) {
      throw loadError('version', name + ': ' + (loaded[name] || 0) + ' bytes where this page ' +
                      'expects ' + expectedSizes[name]);
    }
  }).catch(networkFailed(name));
}

// The whole file in one buffer.
function fetchBytes(name, onProgress) {
  var chunks = [];
  return fetchParts(name, function (part) {
    chunks.push(part);
    onProgress();
  }).then(function () {
    var bytes = new Uint8Array(loaded[name] || 0);
    var at = 0;
    chunks.forEach(function (chunk) { bytes.set(chunk, at); at += chunk.byteLength; });
    return bytes.buffer;
  });
}

// The media file as it comes: its table of contents, then each file, written into the
// game's file system once its bytes (or, for the music, its head) are in.
var medias = {
  bytes: new Uint8Array(expectedSizes['medias.data'] || 0),
  received: 0,
  files: null, // from the table of contents: path, size, for, head; and start, where it is
  mount: '',
  titleEnd: 0, // where the title's files end
  gameEnd: 0, // where what a game waits for ends
  next: 0, // the first file not yet written whole
};
var fileSystem = null; // the module, once its file system can take files
var filesToWrite = []; // [path, bytes, whole] that came before it could
var comingFiles = {}; // the module's: absolute path -> true while only the head is there

function keepMediaBytes(part) {
  if (medias.received + part.byteLength > medias.bytes.byteLength) {
    var larger = new Uint8Array(Math.max(2 * medias.bytes.byteLength,
                                         medias.received + part.byteLength));
    larger.set(medias.bytes.subarray(0, medias.received));
    medias.bytes = larger;
  }
  medias.bytes.set(part, medias.received);
  medias.received += part.byteLength;
}

function readContents() {
  if (medias.received < 4) return false;
  var view = new DataView(medias.bytes.buffer, 0, 4);
  var length = view.getUint32(0, true);
  if (medias.received < 4 + length) return false;
  var contents = JSON.parse(new TextDecoder().decode(medias.bytes.subarray(4, 4 + length)));
  var at = 4 + length;
  medias.mount = contents.mount;
  medias.files = contents.files;
  medias.files.forEach(function (file) {
    file.start = at;
    at += file.size;
    if (file.for === 'title') medias.titleEnd = at;
    if (file.for !== 'later') medias.gameEnd = at;
    else medias.gameEnd = Math.max(medias.gameEnd, file.start + file.head);
  });
  return true;
}

function writeMediaFile(path, bytes, whole) {
  if (!fileSystem) {
    filesToWrite.push([path, bytes, whole]);
    return;
  }
  var name = medias.mount + '/' + path;
  var folder = name.slice(0, name.lastIndexOf('/'));
  fileSystem.FS_createPath('/', folder.slice(1), true, true);
  var wasComing = comingFiles[name];
  if (wasComing) fileSystem.FS_unlink(name);
  // Owned, not copied: the bytes stay where they came in.
  fileSystem.FS_createDataFile(folder, name.slice(folder.length + 1), bytes, true, false, true);
  if (!whole) {
    comingFiles[name] = true;
    return;
  }
  delete comingFiles[name];
  if (wasComing && gameRunning() && fileSystem.soundFileArrived) fileSystem.soundFileArrived();
}

function writeArrivedFiles() {
  while (medias.next < medias.files.length) {
    var file = medias.files[medias.next];
    var end = file.start + file.size;
    if (medias.received >= end) {
      writeMediaFile(file.path, medias.bytes.subarray(file.start, end), true);
      ++medias.next;
      continue;
    }
    if (file.head && !file.headWritten && medias.received >= file.start + file.head) {
      file.headWritten = true;
      writeMediaFile(file.path, medias.bytes.slice(file.start, file.start + file.head), false);
    }
    return;
  }
}

function takeMediaBytes(part) {
  keepMediaBytes(part);
  if (!medias.files && !readContents()) return showTitleProgress();
  writeArrivedFiles();
  if (!titleMediasReady && medias.received >= medias.titleEnd) {
    titleMediasReady = true; // the title's files are written: they come first
    if (fileSystem) fileSystem.removeRunDependency('medias');
  }
  showTitleProgress();
  if (!gameMediasReady && medias.received >= medias.gameEnd) {
    gameMediasReady = true;
    startWhenReady();
    showNotice();
  }
  showGameProgress();
}

// What has come of the bytes from `from` to `to` of the media file: 0 to 1.
function mediaShare(from, to) {
  if (!medias.files) return 0;
  return to > from ? Math.min(1, Math.max(0, medias.received - from) / (to - from)) : 1;
}

function showBar(id, fraction) {
  var bar = document.getElementById(id);
  var percent = String(percentOf(fraction));
  if (bar.getAttribute('aria-valuenow') === percent) return false;
  bar.setAttribute('aria-valuenow', percent);
  bar.querySelector('.progress-done').style.width = percent + '%';
  return true;
}

// The first progress: the title's bytes (the module's and the title's media), then the
// module's start; whole once it runs.
function titleProgress() {
  if (gameStarted) return 1;
  if (instantiated && titleMediasReady) return INSTANTIATED;
  var wasm = expectedSizes['zorvan.wasm'] || 0;
  var titleBytes = medias.files ? medias.titleEnd : expectedSizes['medias.data'] || 0;
  var total = wasm + titleBytes;
  var done = Math.min(loaded['zorvan.wasm'] || 0, wasm) + Math.min(medias.received, titleBytes);
  return total > 0 ? DOWNLOADED * done / total : 0;
}

function showTitleProgress() {
  var fraction = titleProgress();
  if (!showBar('load-progress', fraction)) return;
  document.getElementById('loading-text').textContent = 'Loading... ' + percentOf(fraction) + '%';
  showNotice();
}

// The second: what a game waits for, past the title's.
function gameProgress() {
  return gameMediasReady ? 1 : mediaShare(medias.titleEnd, medias.gameEnd);
}

// Shown from the title on: what came before counts in it then.
function showGameProgress() {
  var bar = document.getElementById('media-progress');
  bar.classList.toggle('shown', gameStarted && !gameMediasReady && !gameEnded);
  if (gameStarted && showBar('media-progress', gameProgress())) showNotice();
}

// Starts the whole load. The module is compiled as soon as its bytes are in; it runs once
// the title's media are in its file system too.
function loadGame(module) {
  var wasm = fetchBytes('zorvan.wasm', showTitleProgress);
  module.comingFiles = comingFiles;
  module.preRun = [function () {
    fileSystem = module;
    if (!titleMediasReady) module.addRunDependency('medias');
    filesToWrite.splice(0).forEach(function (file) { writeMediaFile.apply(null, file); });
  }];
  module.instantiateWasm = function (imports, receive) {
    wasm.then(function (bytes) {
      return WebAssembly.instantiate(bytes, imports);
    }).then(function (result) {
      instantiated = true;
      showTitleProgress();
      receive(result.instance, result.module);
    }, loadFailed);
    return {};
  };
  fetchParts('medias.data', takeMediaBytes).then(function () {
    if (!medias.files || medias.next < medias.files.length) {
      throw loadError('version', 'medias.data ends before its last file');
    }
    offerOffline();
  }).catch(loadFailed);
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
}
