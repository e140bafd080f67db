// The touch controls. Shown once the page sees a touch, or while the primary pointer is
// coarse; hidden again when a mouse or the keyboard is used. A finger
// down on a control is its key's press, and the finger lifted, slid off or cancelled is
// its release, wherever it then is; a finger slid onto a control presses it. Leave, the
// game's ESC, is there only in a game (start.js).

var fingersDown = {}; // pointerId -> true while that pointer is down anywhere

function showTouchControls(shown) {
  var page = document.getElementById('page');
  if (page.classList.contains('touch') === shown) return;
  page.classList.toggle('touch', shown);
  layoutPage();
}

function touchControlsShown() {
  return document.getElementById('page').classList.contains('touch');
}

function controlHolder(event) {
  return 'pointer' + event.pointerId;
}

function pressControl(control, event) {
  if (control.id === 'leave' && !inGame()) return;
  holdKey(control.dataset.key, controlHolder(event));
  control.classList.add('held');
}

function releaseControl(control, event) {
  releaseKey(control.dataset.key, controlHolder(event));
  if (!anyPointerHolds(control)) control.classList.remove('held');
}

function anyPointerHolds(control) {
  var holders = keyHolders[control.dataset.key] || {};
  return Object.keys(holders).some(function (holder) { return holder.indexOf('pointer') === 0; });
}

function watchControl(control) {
  control.addEventListener('pointerdown', function (event) {
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    event.preventDefault();
    // A touch is captured by the element it started on; released here, sliding off the
    // control sends pointerleave, as the player means it to.
    if (control.hasPointerCapture && control.hasPointerCapture(event.pointerId)) {
      control.releasePointerCapture(event.pointerId);
    }
    pressControl(control, event);
  });
  control.addEventListener('pointerenter', function (event) {
    if (fingersDown[event.pointerId]) pressControl(control, event);
  });
  ['pointerup', 'pointercancel', 'pointerleave'].forEach(function (type) {
    control.addEventListener(type, function (event) { releaseControl(control, event); });
  });
  control.addEventListener('contextmenu', function (event) { event.preventDefault(); });
}

// The title screen shows the caption "Zorvan"; a game shows its score there.
function onTitleScreen() {
  return gameRunning() && document.title === 'Zorvan';
}

function inGame() {
  return gameRunning() && !onTitleScreen();
}

// Lets go of every key a pointer holds, wherever it was lifted: over a control that has
// gone meanwhile (Leave, when the title comes back) or off the page's controls.
function releasePointer(event) {
  var holder = controlHolder(event);
  Object.keys(keyHolders).forEach(function (key) {
    if (keyHolders[key][holder]) releaseKey(key, holder);
  });
  Array.prototype.forEach.call(document.querySelectorAll('.control.held'), function (control) {
    if (!anyPointerHolds(control)) control.classList.remove('held');
  });
}

function watchTouchControls() {
  Array.prototype.forEach.call(document.querySelectorAll('.control'), watchControl);
  window.addEventListener('pointerdown', function (event) {
    fingersDown[event.pointerId] = true;
    if (event.pointerType === 'touch' || event.pointerType === 'pen') inputSeen('touch');
    else if (event.pointerType === 'mouse' && !coarsePointer()) inputSeen('keys');
  }, true);
  ['pointerup', 'pointercancel'].forEach(function (type) {
    window.addEventListener(type, function (event) {
      delete fingersDown[event.pointerId];
      releasePointer(event);
    }, true);
  });
  window.addEventListener('keydown', function (event) {
    if (event.isTrusted && KEYS[event.key]) inputSeen('keys');
  }, true);
  if (coarsePointer()) inputSeen('touch');
  // A tablet docked to a keyboard and a trackpad, or undocked.
  if (window.matchMedia) {
    var coarse = window.matchMedia('(pointer: coarse)');
    var follow = function () { inputSeen(coarse.matches ? 'touch' : 'keys'); };
    if (coarse.addEventListener) coarse.addEventListener('change', follow);
    else if (coarse.addListener) coarse.addListener(follow);
  }
}

function coarsePointer() {
  return !!(window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
}
