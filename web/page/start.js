// Starting and quitting from the page. Every ask to play counts from the first moment: a
// tap or a click on the picture while the page loads or on the title, or RETURN (a key,
// a gamepad's A or Start) before the game's media are in, is kept until the game can
// start; the page then holds RETURN until the game has started, so that the title's wait
// sees it held whenever it looks, even after the stretch-in that reads no keys. Quit, the
// touch screen's way to end the game from the title, holds ESC the same way until the game
// has ended. Leave is the game's ESC and goes back to the title; on the title it is not
// there, so that a Leave pressed twice never ends the game.

var startWanted = false;
var startHeld = false;
var quitHeld = false;

function askToStart() {
  if (gameEnded || startHeld || quitHeld) return;
  startWanted = true;
  showNotice();
  startWhenReady();
}

function startWhenReady() {
  if (!startWanted || !gameMediasReady || !onTitleScreen()) return;
  startWanted = false;
  startHeld = true;
  holdKey('Enter', 'start');
}

function quitFromTitle() {
  if (gameEnded || quitHeld || !onTitleScreen()) return;
  quitHeld = true;
  startWanted = false;
  holdKey('Escape', 'quit');
}

// The caption went from the title to a game, or back: what the page held has been taken.
function titleLeftOrBack() {
  if (onTitleScreen()) return startWhenReady();
  if (startHeld) releaseKey('Enter', 'start');
  if (quitHeld) releaseKey('Escape', 'quit');
  startHeld = quitHeld = false;
}

// RETURN before the game's media are in is the page's: the start it asks for is made once
// they are there.
function holdBackEarlyStarts() {
  ['keydown', 'keyup'].forEach(function (type) {
    window.addEventListener(type, function (event) {
      if (gameMediasReady || gameEnded || event.key !== 'Enter') return;
      event.stopImmediatePropagation();
      event.preventDefault();
      if (type === 'keydown') askToStart();
    }, true);
  });
}

function watchStarts() {
  holdBackEarlyStarts();
  // The picture, or the loading screen over it: a finger, a pen or a mouse's main button.
  document.getElementById('picture').addEventListener('pointerdown', function (event) {
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    if (!gameStarted || onTitleScreen()) askToStart();
  });
  document.getElementById('quit').addEventListener('click', quitFromTitle);
}
