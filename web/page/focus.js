// Which key presses are the page's and which the game's. emscripten's SDL listens on the
// whole document and keeps every key from the browser, so the page takes its own first:
// Tab and Shift+Tab move between the page's buttons; RETURN and the space bar press the
// button that has the focus (and reach the game only from the picture or the page);
// once the game has ended every key is the page's, and RETURN or the space bar play again.
// The game's own keys must not scroll the page, and a held key is one press, as in SDL
// 1.2, which never turns key repeat on: the browser's repeats would reach the game as new
// presses (emscripten's SDL passes them on), and a held arrow would then change the
// fighter's guard where a desktop's would not.

var GAME_KEYS = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Enter', 'Escape', ' '];
var pressesKept = {}; // DOM code -> true while a press the page took is down

function onPageButton(event) {
  var target = event.target;
  return !!(target && target.tagName === 'BUTTON' && target.id !== 'leave' &&
            !target.classList.contains('arrow'));
}

function playAgainOffered() {
  var again = document.getElementById('again');
  return gameEnded && !again.hidden;
}

function playAgain() {
  window.location.reload();
}

// True when the press is the page's: the browser then does with it what it does with
// any page (moves the focus, presses the button), and the game never sees it.
function pagePress(event) {
  // emscripten's SDL keeps keypress from the browser too, which presses a button on RETURN.
  if (event.type === 'keypress') return !!pressesKept[event.code] || gameEnded;
  if (event.type === 'keyup') {
    var kept = pressesKept[event.code];
    delete pressesKept[event.code];
    return kept || gameEnded;
  }
  var own = gameEnded || event.key === 'Tab' ||
            ((event.key === 'Enter' || event.key === ' ') && onPageButton(event));
  if (own) pressesKept[event.code] = true;
  return own;
}

function routeKeys() {
  ['keydown', 'keypress', 'keyup'].forEach(function (type) {
    window.addEventListener(type, function (event) {
      if (pagePress(event)) {
        event.stopImmediatePropagation();
        var anywhere = type === 'keydown' && !event.repeat && !onPageButton(event);
        if (anywhere && playAgainOffered() && (event.key === 'Enter' || event.key === ' ')) {
          event.preventDefault();
          playAgain();
        }
        return;
      }
      if (type === 'keypress') return;
      if (GAME_KEYS.indexOf(event.key) >= 0) event.preventDefault();
      if (event.repeat) event.stopImmediatePropagation();
    }, true);
  });
}
