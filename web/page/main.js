// The page's wiring: the emscripten module, the page that follows the game's caption (the
// title or a game, the score), the end of the game, the pause of a hidden page.

var gameStarted = false; // the module's runtime is up: the title is coming
var gameEnded = false;
var inputKind = 'keys'; // what the player was last seen playing with: keys, touch or pad

function gameRunning() {
  return gameStarted && !gameEnded;
}

function inputSeen(kind) {
  if (kind === inputKind) return;
  inputKind = kind;
  showTouchControls(kind === 'touch');
  showNotice();
}

// The game's window caption is the page's title (emscripten's SDL sets it): the page
// follows it from the title screen to a game and back, and takes the score from it.
function followTheCaption() {
  var wasOnTitle = null;
  new MutationObserver(function () {
    followTheScore(document.title);
    var onTitle = onTitleScreen();
    if (onTitle === wasOnTitle) return;
    wasOnTitle = onTitle;
    document.getElementById('page').classList.toggle('on-title', onTitle);
    titleLeftOrBack();
    showNotice();
  }).observe(document.querySelector('title'),
             { childList: true, characterData: true, subtree: true });
}

// The end of the game, or of its load: a panel over the picture says which; the bar's
// progress and the controls go. Play again is offered where it can help.
function showEnd(text, detail, again) {
  if (gameEnded) return;
  gameEnded = true;
  releaseAllKeys();
  var page = document.getElementById('page');
  page.classList.remove('loading');
  page.classList.add('ended');
  document.getElementById('ended-text').textContent = text;
  document.getElementById('detail').textContent = detail || '';
  var button = document.getElementById('again');
  button.hidden = !again;
  if (again) button.textContent = again;
  showGameProgress();
  showNotice();
  document.getElementById('ended').classList.add('shown');
  if (again) button.focus();
  else document.getElementById('ended').focus();
}

function gameExited(status) {
  if (status === 0) return showEnd('The game has ended.', '', 'Play again');
  // The game's own failures (a picture or a sound it cannot read) would come again.
  showEnd(status > 0 ? 'The game stopped on an error (status ' + status + ').'
                     : 'The game stopped on an error.', '', null);
}

function loadFailed(error) {
  if (gameEnded) return;
  console.error(error);
  var failure = FAILURES[error && error.failure] ||
    { text: 'The game could not be loaded.', retry: true };
  showEnd(failure.text, String(error && error.message || error),
          failure.retry ? 'Try again' : null);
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
  routeKeys();
  watchAudioContexts();
  watchTouchControls();
  watchFullscreen();
  watchGamepads();
  watchStarts();
  pauseWhileHidden();
  followTheCaption();
  followTheViewport();
  showScore();
  showNotice();
  document.getElementById('again').addEventListener('click', playAgain);

  var module = {
    canvas: document.getElementById('canvas'),
    print: function (text) { console.log(text); },
    // The game's failures are one French line on its error stream: shown here too.
    printErr: function (text) {
      // emscripten's own notes on its OpenGL emulation are no error of the game's.
      if (/^WARNING: using emscripten GL/.test(text)) return console.debug(text);
      console.error(text);
      var line = document.getElementById('error');
      line.textContent += (line.textContent ? '\n' : '') + text;
    },
    setStatus: function () {}, // the page shows its own progress
    onRuntimeInitialized: function () {
      gameStarted = true;
      document.getElementById('page').classList.remove('loading');
      showTitleProgress();
      showGameProgress();
      showNotice();
    },
    onExit: gameExited,
    onAbort: function () { gameExited(-1); },
  };
  window.Module = module;
  loadGame(module);
}

startPage();
