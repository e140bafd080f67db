// Gamepads with the standard mapping: the d-pad and the left stick are the arrows, the
// bottom face button (A) and Start are RETURN, Back (Select) is ESC. Each press goes
// through the same key presses as the touch controls. Browsers show gamepads only by
// polling, once per displayed frame; a hidden page shows none and polls nothing.

var PAD_BUTTONS = [
  [12, 'ArrowUp'], [13, 'ArrowDown'], [14, 'ArrowLeft'], [15, 'ArrowRight'],
  [0, 'Enter'], [9, 'Enter'], [8, 'Escape'],
];
var STICK_TILT = 0.5; // how far the stick must lean to count as an arrow
var padHeld = {}; // holder -> key, for what the gamepads held at the last poll

function padPresses(pad) {
  var held = {};
  PAD_BUTTONS.forEach(function (entry) {
    var button = pad.buttons[entry[0]];
    if (button && (button.pressed || button.value > 0.5)) {
      held['pad' + pad.index + ':button' + entry[0]] = entry[1];
    }
  });
  var x = pad.axes[0] || 0;
  var y = pad.axes[1] || 0;
  if (x <= -STICK_TILT) held['pad' + pad.index + ':stick-x'] = 'ArrowLeft';
  if (x >= STICK_TILT) held['pad' + pad.index + ':stick-x'] = 'ArrowRight';
  if (y <= -STICK_TILT) held['pad' + pad.index + ':stick-y'] = 'ArrowUp';
  if (y >= STICK_TILT) held['pad' + pad.index + ':stick-y'] = 'ArrowDown';
  return held;
}

function pollGamepads() {
  var pads = [];
  try {
    pads = navigator.getGamepads ? navigator.getGamepads() : [];
  } catch (error) {
    pads = []; // refused, as in a frame without the permission
  }
  var held = {};
  Array.prototype.forEach.call(pads || [], function (pad) {
    if (pad && pad.connected !== false && pad.mapping === 'standard') {
      Object.assign(held, padPresses(pad));
    }
  });
  Object.keys(padHeld).forEach(function (holder) {
    if (held[holder] !== padHeld[holder]) releaseKey(padHeld[holder], holder);
  });
  Object.keys(held).forEach(function (holder) {
    if (padHeld[holder] !== held[holder]) {
      holdKey(held[holder], holder);
      inputSeen('pad');
    }
  });
  padHeld = held;
  requestAnimationFrame(pollGamepads);
}

function releaseGamepadKeys() {
  Object.keys(padHeld).forEach(function (holder) { releaseKey(padHeld[holder], holder); });
  padHeld = {};
}

function watchGamepads() {
  requestAnimationFrame(pollGamepads);
}
