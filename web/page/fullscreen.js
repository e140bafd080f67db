// Full screen from the page's own button (the Fullscreen API) and back. The whole page
// goes full screen, so that the touch controls come along; on a phone the page then asks
// for landscape, which browsers grant only in full screen, and some never. Where the
// browser lets a page keep ESC in full screen (the Keyboard Lock API), ESC stays the
// game's key and the player holds it to leave full screen, as the browser then says.

function fullscreenElement() {
  return document.fullscreenElement || document.webkitFullscreenElement || null;
}

function onPhone() {
  return touchControlsShown() && Math.min(screen.width, screen.height) < 600;
}

function enterFullscreen() {
  var root = document.documentElement;
  var request = root.requestFullscreen || root.webkitRequestFullscreen;
  var asked;
  try {
    asked = request.call(root, { navigationUI: 'hide' });
  } catch (error) {
    return;
  }
  Promise.resolve(asked).then(function () {
    if (navigator.keyboard && navigator.keyboard.lock) {
      navigator.keyboard.lock(['Escape']).catch(function () {});
    }
    if (onPhone() && screen.orientation && screen.orientation.lock) {
      return screen.orientation.lock('landscape');
    }
  }).catch(function () {}); // refused: the page fits any orientation anyway
}

function leaveFullscreen() {
  var exit = document.exitFullscreen || document.webkitExitFullscreen;
  if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
  if (screen.orientation && screen.orientation.unlock) {
    try { screen.orientation.unlock(); } catch (error) { /* never locked */ }
  }
  Promise.resolve(exit.call(document)).catch(function () {});
}

function showFullscreenState() {
  var button = document.getElementById('fullscreen');
  var full = !!fullscreenElement();
  var label = full ? 'Exit full screen' : 'Full screen';
  button.querySelector('.tool-label').textContent = label;
  button.setAttribute('aria-label', label);
  button.setAttribute('aria-pressed', full ? 'true' : 'false');
  layoutPage();
}

function watchFullscreen() {
  var button = document.getElementById('fullscreen');
  if (!(document.fullscreenEnabled || document.webkitFullscreenEnabled)) return;
  button.hidden = false;
  button.addEventListener('click', function (event) {
    if (fullscreenElement()) leaveFullscreen();
    else enterFullscreen();
    // Clicked or tapped, it lets the focus go, so that RETURN goes to the game again; a
    // keyboard player who pressed it keeps it, to press it again or to Tab on.
    if (event.detail > 0) button.blur();
  });
  document.addEventListener('fullscreenchange', showFullscreenState);
  document.addEventListener('webkitfullscreenchange', showFullscreenState);
  showFullscreenState();
}
