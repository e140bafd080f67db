// The notice in the bar: how to play with what the player has, at the moment they are at
// (loading, the title, a game), and what is still loading. Always one line: each notice
// comes in forms from the longest to the shortest, and the first that fits is shown, in a
// smaller type if even the last does not. Screen readers hear the notice (role=status)
// in words of its own, which follow a progress by quarters only, not at every percent.

var NOTICE_SHRINK = 3; // pixels the type may lose to fit
var noticeForms = [''];

function noticeParts() {
  var notice = document.getElementById('notice');
  if (!notice.firstChild) {
    var shown = document.createElement('span');
    shown.setAttribute('aria-hidden', 'true');
    var spoken = document.createElement('span');
    spoken.className = 'visually-hidden';
    notice.appendChild(shown);
    notice.appendChild(spoken);
  }
  return { notice: notice, shown: notice.firstChild, spoken: notice.lastChild };
}

// forms: the notice's texts, longest first; spoken: what screen readers hear (the first
// form when left out).
function setNotice(forms, spoken) {
  noticeForms = [].concat(forms);
  var parts = noticeParts();
  if (spoken === undefined) spoken = noticeForms[0];
  if (parts.spoken.textContent !== spoken) parts.spoken.textContent = spoken;
  fitNotice();
}

function noticeFits(notice) {
  return notice.scrollWidth <= notice.clientWidth + 0.5;
}

function fitNotice() {
  var parts = noticeParts();
  var notice = parts.notice;
  notice.style.fontSize = '';
  for (var i = 0; i < noticeForms.length; i++) {
    parts.shown.textContent = noticeForms[i];
    if (noticeFits(notice)) return;
  }
  var size = parseFloat(getComputedStyle(notice).fontSize);
  for (var shrink = 1; shrink <= NOTICE_SHRINK && !noticeFits(notice); shrink++) {
    notice.style.fontSize = size - shrink + 'px';
  }
}

function percentOf(fraction) {
  return Math.floor(fraction * 100);
}

// A progress as screen readers hear it: by quarters, up to the last; the notice that
// follows says it is done.
function spokenPercent(fraction) {
  return Math.min(3, Math.floor(fraction * 4)) * 25 + '%';
}

var NOTICES = {
  title: {
    touch: ['Tap to play'],
    keys: ['RETURN or a click: play. ESC: quit.', 'RETURN: play. ESC: quit.'],
    pad: ['A or Start: play. Back: quit.'],
  },
  game: {
    touch: ['Arrows: turn and guard. Leave: back to the title.', 'Leave: back to the title.'],
    keys: ['Arrows: turn and guard. ESC: back to the title.', 'ESC: back to the title.'],
    pad: ['D-pad or stick: turn and guard. Back: back to the title.', 'Back: back to the title.'],
  },
};
var SOUND_WAITS = {
  keys: ['Click or press a key to turn the sound on.', 'Click or press a key for sound.'],
  pad: ' Tap, click or press a key for sound.',
};

// The notice for the moment, from the page's state.
function showNotice() {
  if (gameEnded) return setNotice('');
  var moment = gameStarted && !onTitleScreen() ? 'game' : 'title';
  // A tap starts both the sound and the game. A gamepad's buttons do not count as the
  // gesture that browsers wait for before they play sound.
  var soundWaits = gameStarted && !soundRunning() && !suspendedWhileHidden.length;
  var forms = NOTICES[moment][inputKind];
  if (soundWaits && inputKind === 'keys' && moment === 'game') forms = SOUND_WAITS.keys;
  if (soundWaits && inputKind === 'pad') {
    forms = [forms[0] + SOUND_WAITS.pad].concat(forms);
  }
  if (!gameStarted) {
    if (startWanted) forms = ['The game starts once it is loaded.'];
    return setNotice(forms, forms[0] + ' Loading: ' + spokenPercent(titleProgress()));
  }
  if (moment === 'title' && !gameMediasReady) {
    var media = gameProgress();
    var percent = percentOf(media) + '%';
    if (startWanted) {
      return setNotice(['Loading the game... ' + percent],
                       "Loading the game's media: " + spokenPercent(media) +
                       '. The game starts once they are in.');
    }
    return setNotice(forms.map(function (form) { return form + ' \u00b7 Game media ' + percent; })
                       .concat(['Game media ' + percent]),
                     forms[0] + " Loading the game's media: " + spokenPercent(media));
  }
  setNotice(forms);
}
