// Where everything goes. The picture is the largest 4:3 box that fits, never cut off and
// never scrolling; the game still draws its 640 by 480 window, which the browser scales.
// Without touch controls the notice's bar lies under the picture. With them, on a wide
// screen the controls go in columns on either side (turning on the left, guards on the
// right, for two thumbs); on a tall one in a band below, when that leaves a clearly
// larger picture. Nothing but the end-of-game panel ever lies over the picture.

var GAP = 8; // CSS pixels between boxes and around the edges
var TOOL = 48; // height of the Leave and Full screen buttons and of the notice's bar
var BUTTON_MIN = 64; // the side of an arrow control: room for a thumb...
var BUTTON_MAX = 96; // ...and no bigger than a thumb needs
var LEAVE_WIDTH = 88;
// Columns suit two thumbs best: the band must give a picture this much wider to win.
var BAND_GAIN = 1.05;

function fitPicture(width, height) {
  // A multiple of 4 wide, so that the height is a whole number of pixels at 4:3.
  var w = Math.max(4, Math.floor(Math.min(width, height * 4 / 3) / 4) * 4);
  return { width: w, height: w * 3 / 4 };
}

function clamp(value, low, high) {
  return Math.max(low, Math.min(high, value));
}

function place(element, x, y, width, height) {
  element.style.left = Math.round(x) + 'px';
  element.style.top = Math.round(y) + 'px';
  element.style.width = Math.round(width) + 'px';
  element.style.height = Math.round(height) + 'px';
}

// A button's own width for its label, measured unconstrained.
function toolWidth(element) {
  if (element.hidden) return 0;
  element.style.left = '0px';
  element.style.width = '';
  return Math.max(TOOL, Math.ceil(element.getBoundingClientRect().width));
}

// The turning pad: Turn left and Turn right side by side; the guard pad: High guard over
// Low guard.
function placePads(side, turnX, turnY, guardX, guardY) {
  var turn = document.getElementById('turn-pad');
  var guard = document.getElementById('guard-pad');
  place(turn, turnX, turnY, 2 * side + GAP, side);
  place(guard, guardX, guardY, side, 2 * side + GAP);
  var buttons = turn.children;
  place(buttons[0], 0, 0, side, side);
  place(buttons[1], side + GAP, 0, side, side);
  buttons = guard.children;
  place(buttons[0], 0, 0, side, side);
  place(buttons[1], 0, side + GAP, side, side);
}

function layoutWithBar(width, height, parts) {
  var picture = fitPicture(width, height - TOOL - GAP);
  var x = (width - picture.width) / 2;
  var y = (height - picture.height - TOOL - GAP) / 2;
  place(parts.picture, x, y, picture.width, picture.height);
  var fullscreen = toolWidth(parts.fullscreen);
  var barY = y + picture.height + GAP;
  place(parts.bar, x, barY, picture.width - (fullscreen ? fullscreen + GAP : 0), TOOL);
  if (fullscreen) place(parts.fullscreen, x + picture.width - fullscreen, barY, fullscreen, TOOL);
}

function columnsPicture(width, height) {
  return fitPicture(width - 2 * (2 * BUTTON_MIN + 3 * GAP), height);
}

function layoutInColumns(width, height, parts) {
  var picture = columnsPicture(width, height);
  var x = (width - picture.width) / 2;
  place(parts.picture, x, (height - picture.height) / 2, picture.width, picture.height);
  var column = x;
  var side = clamp(Math.floor((column - 3 * GAP) / 2), BUTTON_MIN, BUTTON_MAX);
  side = Math.min(side, Math.floor((height - TOOL - 5 * GAP) / 2));
  var padsBottom = height - 2 * GAP;
  var turnX = (column - (2 * side + GAP)) / 2;
  var turnY = padsBottom - side - (side + GAP) / 2;
  var right = x + picture.width;
  placePads(side, turnX, turnY, right + (column - side) / 2, padsBottom - (2 * side + GAP));
  place(parts.leave, GAP, GAP, Math.min(LEAVE_WIDTH, column - 2 * GAP), TOOL);
  var fullscreen = Math.min(toolWidth(parts.fullscreen), column - 2 * GAP);
  if (fullscreen) place(parts.fullscreen, width - GAP - fullscreen, GAP, fullscreen, TOOL);
  var barY = 2 * GAP + TOOL;
  place(parts.bar, GAP, barY, column - 2 * GAP, Math.max(TOOL, turnY - GAP - barY));
}

function bandPicture(width, height) {
  return fitPicture(width, height - (TOOL + 2 * BUTTON_MIN + 5 * GAP));
}

function layoutInBand(width, height, parts) {
  var picture = bandPicture(width, height);
  var x = (width - picture.width) / 2;
  place(parts.picture, x, 0, picture.width, picture.height);
  var rowY = picture.height + GAP;
  var band = height - rowY - TOOL - GAP;
  var side = clamp(Math.floor((band - 3 * GAP) / 2), BUTTON_MIN, BUTTON_MAX);
  side = Math.min(side, Math.floor((width - 6 * GAP) / 3));
  var guardY = height - 2 * GAP - (2 * side + GAP);
  placePads(side, 2 * GAP, guardY + (side + GAP) / 2, width - 2 * GAP - side, guardY);
  place(parts.leave, GAP, rowY, LEAVE_WIDTH, TOOL);
  var fullscreen = toolWidth(parts.fullscreen);
  if (fullscreen) place(parts.fullscreen, width - GAP - fullscreen, rowY, fullscreen, TOOL);
  var barX = 2 * GAP + LEAVE_WIDTH;
  place(parts.bar, barX, rowY, width - barX - GAP - (fullscreen ? fullscreen + GAP : 0), TOOL);
}

function layoutPage() {
  var page = document.getElementById('page');
  var parts = {
    picture: document.getElementById('picture'),
    bar: document.getElementById('bar'),
    fullscreen: document.getElementById('fullscreen'),
    leave: document.getElementById('leave'),
  };
  var width = page.clientWidth;
  var height = page.clientHeight;
  if (!page.classList.contains('touch')) {
    layoutWithBar(width, height, parts);
  } else if (columnsPicture(width, height).width * BAND_GAIN >= bandPicture(width, height).width) {
    layoutInColumns(width, height, parts);
  } else {
    layoutInBand(width, height, parts);
  }
}

function followTheViewport() {
  window.addEventListener('resize', layoutPage);
  window.addEventListener('orientationchange', layoutPage);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layoutPage);
  if (window.ResizeObserver) {
    new ResizeObserver(layoutPage).observe(document.getElementById('page'));
  }
  layoutPage();
}
