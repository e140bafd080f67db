// The page's wiring: the emscripten module, the notice that says how to play with what
// the player has, the end of the game, the pause of a hidden page.

var gameStarted = false; // the module's runtime is up: the title is coming
var gameEnded = false;
var inputKind = 'keys'; // what the player was last seen playing with: keys, touch or pad

function gameRunning() {
  return gameStarted && !gameEnded;
}

function setNotice(text) {
  document.getElementById('notice').textContent = text;
}

var NOTICES = {
  touch: 'Tap to play',
  touchInGame: 'Arrows: turn and guard. Leave: back to the title.',
  keys: 'RETURN: play. Arrows: turn and guard. ESC: leave.',
  pad: 'A or Start: play. D-pad or stick: turn and guard. Back: leave.',
};

function inputSeen(kind) {
  if (kind === inputKind) return;
  inputKind = kind;
  showTouchControls(kind === 'touch');
  showNotice();
}

function showNotice() {
  if (!gameRunning()) return;
  if (startWanted && !gameMediasReady) return showGameProgress();
  // A tap starts both the sound and the game. A gamepad's buttons do not count as the
  // gesture that browsers wait for before they play sound.
  var soundWaits = !soundRunning() && !suspendedWhileHidden.length;
  if (inputKind === 'touch') {
    setNotice(onTitleScreen() ? NOTICES.touch : NOTICES.touchInGame);
  } else if (inputKind === 'pad') {
    setNotice(NOTICES.pad + (soundWaits ? ' Tap, click or press a key for sound.' : ''));
  } else {
    setNotice(soundWaits ? 'Click or press a key to turn the sound on.' : NOTICES.keys);
  }
}

// The notice follows the caption from the title screen to a game and back.
function followTheCaption() {
  var wasOnTitle = null;
  new MutationObserver(function () {
    var onTitle = onTitleScreen();
    if (onTitle === wasOnTitle) return;
    wasOnTitle = onTitle;
    showNotice();
  }).observe(document.querySelector('title'),
             { childList: true, characterData: true, subtree: true });
}

function showEnd(text, error) {
  gameEnded = true;
  releaseAllKeys();
  document.getElementById('ended-text').textContent = text;
  if (error) document.getElementById('error').textContent = error;
  setNotice('');
  showProgress(1);
  document.getElementById('ended').classList.add('shown');
  document.getElementById('again').focus();
}

function gameExited(status) {
  showEnd(status === 0 ? 'The game has ended.'
                       : 'The game stopped on an error (status ' + status + ').');
}

function loadFailed(error) {
  if (gameEnded) return;
  console.error(error);
  document.getElementById('again').textContent = 'Try again';
  showEnd('The game could not be loaded. Check the connection and try again.',
          String(error && error.message || error));
}

// The game's keys must not scroll the page or move the focus while it runs. A held key
// is one press, as in SDL 1.2, which never turns key repeat on: the browser's repeats
// would reach the game as new presses (emscripten's SDL passes them on), and a held arrow
// would then change the fighter's guard where a desktop's would not.
function keepKeysForTheGame() {
  var gameKeys = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Enter', 'Escape', ' '];
  window.addEventListener('keydown', function (event) {
    if (gameEnded) return;
    if (gameKeys.indexOf(event.key) >= 0) event.preventDefault();
    if (event.repeat) event.stopImmediatePropagation();
  }, true);
}

// A hidden page (another tab, the phone locked) pauses the game: its clock stops in the
// module (src/platform/web/page_clock.js); here every key the page holds is let go and
// the sound waits.
function pauseWhileHidden() {
  document.addEventListener('visibilitychange', function () {
    var hidden = document.visibilityState === 'hidden';
    if (hidden) {
      releaseGamepadKeys();
      releaseAllKeys();
    }
    suspendSoundWhileHidden(hidden);
  });
  window.addEventListener('blur', function () {
    releaseGamepadKeys();
    releaseAllKeys();
  });
}

function startPage() {
  keepKeysForTheGame();
  watchAudioContexts();
  watchTouchControls();
  watchFullscreen();
  watchGamepads();
  pauseWhileHidden();
  followTheCaption();
  followTheViewport();
  document.getElementById('again').addEventListener('click', function () {
    window.location.reload();
  });

  var module = {
    canvas: document.getElementById('canvas'),
    print: function (text) { console.log(text); },
    // The game's failures are one French line on its error stream: shown here too.
    printErr: function (text) {
      console.error(text);
      if (/^WARNING: using emscripten GL/.test(text)) return; // emscripten's own notes
      var line = document.getElementById('error');
      line.textContent += (line.textContent ? '\n' : '') + text;
    },
    setStatus: function () {}, // the page shows its own progress
    onRuntimeInitialized: function () {
      gameStarted = true;
      showProgress(loadProgress(GAME_FILES));
      showNotice();
      loadGameMedias();
    },
    onExit: gameExited,
    onAbort: function () { gameExited(-1); },
  };
  window.Module = module;
  loadGame(module);
  // The game's window caption becomes the page's title: emscripten's SDL sets it.
}

startPage();
