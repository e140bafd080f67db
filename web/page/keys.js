// The game's keys pressed by the page's own controls (touch, gamepads): each sends the
// keydown and keyup events a keyboard sends, to where emscripten's SDL listens, so the
// game sees exactly what it sees from a keyboard. A key stays down while anything holds
// it (two fingers, a finger and a gamepad): it goes up when the last one lets go.

// DOM key name: [DOM code, the Windows key code that emscripten's SDL reads].
var KEYS = {
  Enter: ['Enter', 13],
  Escape: ['Escape', 27],
  ArrowLeft: ['ArrowLeft', 37],
  ArrowUp: ['ArrowUp', 38],
  ArrowRight: ['ArrowRight', 39],
  ArrowDown: ['ArrowDown', 40],
};

var keyHolders = {}; // key -> {holder: true}

function sendKey(type, key) {
  var code = KEYS[key][0];
  var keyCode = KEYS[key][1];
  var event = new KeyboardEvent(type, {
    key: key, code: code, keyCode: keyCode, which: keyCode, bubbles: true, cancelable: true,
  });
  // Older engines leave the legacy codes out of the event's init dictionary.
  if (event.keyCode !== keyCode) {
    Object.defineProperty(event, 'keyCode', { get: function () { return keyCode; } });
    Object.defineProperty(event, 'which', { get: function () { return keyCode; } });
  }
  document.dispatchEvent(event);
}

function holdKey(key, holder) {
  var holders = keyHolders[key] || (keyHolders[key] = {});
  if (holders[holder]) return;
  var wasUp = Object.keys(holders).length === 0;
  holders[holder] = true;
  if (wasUp) sendKey('keydown', key);
}

function releaseKey(key, holder) {
  var holders = keyHolders[key];
  if (!holders || !holders[holder]) return;
  delete holders[holder];
  if (Object.keys(holders).length === 0) sendKey('keyup', key);
}

// Lets go of every key the page holds: a hidden page or a lost focus ends every touch.
function releaseAllKeys() {
  Object.keys(keyHolders).forEach(function (key) {
    Object.keys(keyHolders[key]).forEach(function (holder) { releaseKey(key, holder); });
  });
}
