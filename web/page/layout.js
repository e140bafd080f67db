// Where everything goes. The picture is a 4:3 box, never cut off and never scrolling; the
// game still draws its 640 by 480 window, which the browser scales. Under the picture lies
// the bar: the score and the notice, on one line. Nothing but the loading screen and the
// end-of-game panel ever lies over the picture.
//
// Without touch controls the bar is all there is. With them, whichever of three layouts
// leaves the largest picture: columns on either side of it (turning on the left, guards on
// the right, for two thumbs: a phone held sideways), one row of controls under it (a
// tablet held sideways), or a band under it that the controls fill (a phone held upright).

var GAP = 8; // CSS pixels between boxes and around the edges
var TOOL = 48; // the least side of a button: a thumb's
var ARROW_MIN = 56;
var ARROW_MAX = 96; // beside or under the picture: no bigger than a thumb needs...
var ARROW_MAX_BAND = 128; // ...but an upright phone has room to spare
var ARROW_STRETCH = 0.4; // how much taller than wide the band's arrows may grow
var DESKTOP_BAR = 48;
var STRIP = 24; // the bar between the columns: one line of text
var STRIP_GAP = 4;
var BAND_BAR_MIN = 40;
var BAND_BAR_MAX = 88;
var STACKED_BAR = 64; // a bar this high shows the score above the notice
var ROW_BAR_MIN = 220; // the least width of the bar between the row's controls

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

// A button's own width for its label, measured unconstrained; 0 when it is not there.
function labelWidth(element) {
  if (element.hidden) return 0;
  element.classList.remove('compact');
  element.style.left = '0px';
  element.style.width = '';
  return Math.max(TOOL, Math.ceil(element.getBoundingClientRect().width));
}

// A button as wide as its label, or its icon alone where the label does not fit in room.
function toolWidth(element, room) {
  var width = labelWidth(element);
  if (width <= room) return width;
  if (element.querySelector('.tool-icon')) {
    element.classList.add('compact');
    return TOOL;
  }
  return Math.max(TOOL, room);
}

// An arrow pad: its two buttons side by side or one over the other.
function placePad(pad, x, y, width, height, sideBySide) {
  place(pad, x, y, sideBySide ? 2 * width + GAP : width, sideBySide ? height : 2 * height + GAP);
  place(pad.children[0], 0, 0, width, height);
  if (sideBySide) place(pad.children[1], width + GAP, 0, width, height);
  else place(pad.children[1], 0, height + GAP, width, height);
}

function placeBar(parts, x, y, width, height, fontSize) {
  place(parts.bar, x, y, width, height);
  parts.bar.style.fontSize = fontSize + 'px';
  parts.bar.classList.toggle('stacked', height >= STACKED_BAR);
}

function placePicture(parts, x, y, picture) {
  place(parts.picture, x, y, picture.width, picture.height);
  parts.picture.style.setProperty('--picture-width', picture.width + 'px');
}

function layoutWithBar(width, height, parts) {
  var picture = fitPicture(width, height - DESKTOP_BAR - GAP);
  var x = (width - picture.width) / 2;
  var y = (height - picture.height - DESKTOP_BAR - GAP) / 2;
  placePicture(parts, x, y, picture);
  var fullscreen = toolWidth(parts.fullscreen, picture.width / 6);
  var barY = y + picture.height + GAP;
  placeBar(parts, x, barY, picture.width - (fullscreen ? fullscreen + GAP : 0), DESKTOP_BAR, 16);
  if (fullscreen) place(parts.fullscreen, x + picture.width - fullscreen, barY, fullscreen, TOOL);
}

// Columns: the tools at the top of each column (Leave on the left; Full screen and Quit,
// away from Leave, on the right), the pads at the bottom.
function columnsPicture(width, height) {
  if (height < 3 * TOOL + 2 * ARROW_MIN + 6 * GAP) return null;
  return fitPicture(width - 2 * (ARROW_MIN + 2 * GAP), height - STRIP - STRIP_GAP);
}

function layoutInColumns(width, height, parts) {
  var picture = columnsPicture(width, height);
  var x = (width - picture.width) / 2;
  var y = (height - picture.height - STRIP_GAP - STRIP) / 2;
  placePicture(parts, x, y, picture);
  placeBar(parts, x, y + picture.height + STRIP_GAP, picture.width, STRIP, 14);
  var inner = x - 2 * GAP;
  place(parts.leave, GAP, GAP, toolWidth(parts.leave, inner), TOOL);
  var fullscreen = toolWidth(parts.fullscreen, inner);
  if (fullscreen) place(parts.fullscreen, width - GAP - fullscreen, GAP, fullscreen, TOOL);
  var quit = toolWidth(parts.quit, inner);
  place(parts.quit, width - GAP - quit, 2 * GAP + TOOL, quit, TOOL);
  var toolsBottom = 3 * GAP + 2 * TOOL;

  var sideBySide = inner >= 2 * ARROW_MIN + GAP;
  var side = sideBySide ? Math.floor((inner - GAP) / 2) : inner;
  side = Math.min(side, ARROW_MAX, Math.floor((height - toolsBottom - 2 * GAP - GAP) / 2));
  var guardY = height - GAP - (2 * side + GAP);
  placePad(parts.guards, width - x + (x - side) / 2, guardY, side, side, false);
  if (sideBySide) {
    placePad(parts.turns, (x - 2 * side - GAP) / 2, guardY + (side + GAP) / 2, side, side, true);
  } else {
    placePad(parts.turns, (x - side) / 2, guardY, side, side, false);
  }
}

// One row under the picture: the turning pad on the left, Leave, the bar, Quit, Full
// screen, the guard pad on the right.
var ROW_HEIGHT = ARROW_MIN + 2 * GAP;

function rowPicture(width, height, parts) {
  var tools = labelWidth(parts.leave) + labelWidth(parts.quit) + TOOL;
  var pads = 2 * (2 * ARROW_MIN + GAP);
  if (width < pads + tools + ROW_BAR_MIN + 10 * GAP) return null;
  return fitPicture(width, height - ROW_HEIGHT);
}

function layoutInRow(width, height, parts) {
  var picture = rowPicture(width, height, parts);
  var x = (width - picture.width) / 2;
  placePicture(parts, x, 0, picture);
  var row = height - picture.height;
  var side = Math.min(ARROW_MAX, row - 2 * GAP);
  var padY = picture.height + (row - side) / 2;
  var padWidth = 2 * side + GAP;
  placePad(parts.turns, GAP, padY, side, side, true);
  placePad(parts.guards, width - GAP - padWidth, padY, side, side, true);
  var toolY = picture.height + (row - TOOL) / 2;
  var leaveX = GAP + padWidth + 2 * GAP;
  var leave = labelWidth(parts.leave);
  place(parts.leave, leaveX, toolY, leave, TOOL);
  var right = width - GAP - padWidth - 2 * GAP;
  var room = right - (leaveX + leave) - labelWidth(parts.quit) - ROW_BAR_MIN - 3 * GAP;
  var fullscreen = toolWidth(parts.fullscreen, room);
  if (fullscreen) place(parts.fullscreen, right - fullscreen, toolY, fullscreen, TOOL);
  right -= fullscreen ? fullscreen + GAP : 0;
  var quit = labelWidth(parts.quit);
  place(parts.quit, right - quit, toolY, quit, TOOL);
  right -= quit + GAP;
  var barX = leaveX + leave + GAP;
  placeBar(parts, barX, toolY, right - barX, TOOL, 16);
}

// A band under the picture: the bar, a row of tools (Leave on the left, Quit and Full
// screen on the right), then the pads at the bottom, within a thumb's reach. The band's
// room goes first to the least of each, then to a bar high enough for the score over the
// notice, to arrows as wide as the screen allows, to taller arrows, and to a higher bar.
var BAND_FIXED = 5 * GAP + TOOL; // the gaps and the tools' row
var BAND_LEAST = BAND_FIXED + BAND_BAR_MIN + 2 * ARROW_MIN;

function bandPicture(width, height) {
  return fitPicture(width, height - BAND_LEAST);
}

function layoutInBand(width, height, parts) {
  var picture = bandPicture(width, height);
  placePicture(parts, (width - picture.width) / 2, 0, picture);
  var room = height - picture.height - BAND_FIXED;
  var barHeight = clamp(room - 2 * ARROW_MIN, BAND_BAR_MIN, STACKED_BAR);
  var side = Math.min(ARROW_MAX_BAND, Math.floor((width - 4 * GAP) / 3));
  side = Math.max(ARROW_MIN, Math.min(side, Math.floor((room - barHeight) / 2)));
  var tall = Math.min(Math.floor((room - barHeight) / 2), Math.floor((1 + ARROW_STRETCH) * side));
  tall = Math.max(side, tall);
  barHeight = clamp(room - 2 * tall, barHeight, BAND_BAR_MAX);

  var barY = picture.height + GAP;
  placeBar(parts, GAP, barY, width - 2 * GAP, barHeight,
           16 + Math.round(6 * (barHeight - BAND_BAR_MIN) / (BAND_BAR_MAX - BAND_BAR_MIN)));
  var toolY = barY + barHeight + GAP;
  place(parts.leave, GAP, toolY, labelWidth(parts.leave), TOOL);
  var fullscreen = labelWidth(parts.fullscreen);
  if (fullscreen) place(parts.fullscreen, width - GAP - fullscreen, toolY, fullscreen, TOOL);
  var quit = labelWidth(parts.quit);
  var quitX = width - GAP - fullscreen - (fullscreen ? 2 * GAP : 0) - quit;
  place(parts.quit, quitX, toolY, quit, TOOL);

  var guardY = height - GAP - (2 * tall + GAP);
  placePad(parts.guards, width - GAP - side, guardY, side, tall, false);
  placePad(parts.turns, GAP, guardY + (tall + GAP) / 2, side, tall, true);
}

function pageParts() {
  return {
    picture: document.getElementById('picture'),
    bar: document.getElementById('bar'),
    fullscreen: document.getElementById('fullscreen'),
    leave: document.getElementById('leave'),
    quit: document.getElementById('quit'),
    turns: document.getElementById('turn-pad'),
    guards: document.getElementById('guard-pad'),
  };
}

// The touch layout with the largest picture; on a tie, the columns, then the row, but on
// an upright screen the band first, whose controls fill the room the picture leaves.
function touchLayout(width, height, parts) {
  var layouts = [
    [columnsPicture(width, height), layoutInColumns],
    [rowPicture(width, height, parts), layoutInRow],
    [bandPicture(width, height), layoutInBand],
  ];
  if (height > width) layouts.unshift(layouts.pop());
  var best = null;
  layouts.forEach(function (layout) {
    if (layout[0] && (!best || layout[0].width > best[0].width)) best = layout;
  });
  return best[1];
}

function layoutPage() {
  var page = document.getElementById('page');
  var parts = pageParts();
  var width = page.clientWidth;
  var height = page.clientHeight;
  if (!page.classList.contains('touch')) layoutWithBar(width, height, parts);
  else touchLayout(width, height, parts)(width, height, parts);
  fitNotice();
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
