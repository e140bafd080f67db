// Offline play and installing: a service worker (sw.js) keeps this build's files, so
// that after one visit the game loads with no network; the manifest lets the browser
// install the page as an app. Both come once everything has loaded, so that neither the
// worker's copies nor the browser's fetch of the manifest's icons slow the first load.
// A page opened from a file or an insecure address gets no worker, and plays as before.
function offerOffline() {
  var manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = versioned('manifest.webmanifest');
  document.head.appendChild(manifest);
  if (!stamped || !('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(function (error) {
    console.log('No offline copy: ' + error);
  });
}
