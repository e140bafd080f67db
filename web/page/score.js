// The score in the bar, as the game's caption gives it ("Zorvan ; FPS : 75 ; Score : 12"),
// during a game and after it, until the next one starts; and the best score this browser
// has seen, kept in its local storage, where a missing or damaged value means none yet.
// Screen readers hear it politely, when it changes, not at every frame.

var SCORE_CAPTION = /^Zorvan ; FPS : -?\d+ ; Score : (-?\d+)$/;
var BEST_KEY = 'zorvan.best';
var BEST_DIGITS = /^\d{1,9}$/;
var shownScore = null; // the last score the caption gave, null before the first game
var bestScore = readBestScore();

function readBestScore() {
  var kept = null;
  try {
    kept = window.localStorage.getItem(BEST_KEY);
  } catch (error) {
    return null; // storage refused (a private window, a blocked site)
  }
  return kept !== null && BEST_DIGITS.test(kept) ? Number(kept) : null;
}

function keepBestScore(score) {
  try {
    window.localStorage.setItem(BEST_KEY, String(score));
  } catch (error) {
    // Full or refused: the best score lasts as long as the page.
  }
}

function showScore() {
  document.getElementById('score-now').textContent =
    shownScore === null ? '' : 'Score ' + shownScore;
  document.getElementById('score-best').textContent = bestScore === null ? '' :
    (shownScore === null ? '' : ' \u00b7 ') + 'Best ' + bestScore;
  fitNotice();
}

// Called at every caption: the page's text changes only with the score.
function followTheScore(caption) {
  var match = SCORE_CAPTION.exec(caption);
  if (!match) return;
  var score = Number(match[1]);
  if (score === shownScore) return;
  shownScore = score;
  if (score >= 0 && (bestScore === null || score > bestScore)) {
    bestScore = score;
    keepBestScore(score);
  }
  showScore();
}
