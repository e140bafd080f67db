// The service worker of one build of the page (its id: @BUILD@): it keeps every file of
// the build in a cache named after it, so that after one visit the game loads and plays
// with no network. The page itself is asked of the network first, so that a newly served
// build is the one the next visit gets; its own worker, a new file, then takes over and
// drops the old build's cache. web/stamp_build.py writes the id and the file list.
'use strict';

var BUILD = '@BUILD@';
var CACHE = 'zorvan-' + BUILD;
// [address relative to this worker, SHA-256 of its bytes]
var FILES = @FILES@;
var PAGE = 'index.html';
var PAGE_SECONDS = 4; // how long a slow network may take before the kept page is shown

function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (byte) {
    return ('0' + byte.toString(16)).slice(-2);
  }).join('');
}

// The response, if its bytes are this build's file.
function ofThisBuild(entry, response) {
  if (!response.ok) return Promise.resolve(null);
  return response.clone().arrayBuffer().then(function (bytes) {
    return crypto.subtle.digest('SHA-256', bytes);
  }).then(function (sum) {
    return hex(sum) === entry[1] ? response : null;
  });
}

// Each file is taken from the HTTP cache, where the visit that installs the worker has
// just put it (a file is never downloaded twice in one visit), else from the network; and
// checked against this build's sum, so that a half-uploaded build or a stale copy is
// never kept: the install fails and the old build stays.
function keep(cache, entry, pageAddress) {
  var address = entry[0] === PAGE && pageAddress ? pageAddress : entry[0];
  var cached = fetch(new Request(address, { cache: 'force-cache' })).then(function (response) {
    return ofThisBuild(entry, response);
  }, function () { return null; });
  return cached.then(function (response) {
    return response || fetch(new Request(entry[0], { cache: 'no-cache' })).then(function (fresh) {
      return ofThisBuild(entry, fresh).then(function (kept) {
        if (!kept) throw new Error(entry[0] + ' is not the file of build ' + BUILD);
        return kept;
      });
    });
  }).then(function (response) {
    return cache.put(entry[0], response);
  });
}

// The address the page was opened under (the folder, or its index.html): the HTTP cache
// holds the page under it.
function pageAddress() {
  var folder = self.registration.scope;
  return self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then(function (all) {
    var pages = all.map(function (client) { return client.url.split('#')[0]; });
    return pages.filter(function (url) { return url === folder || url === folder + PAGE; })[0] ||
      null;
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(Promise.all([caches.open(CACHE), pageAddress()]).then(function (both) {
    return Promise.all(FILES.map(function (entry) { return keep(both[0], entry, both[1]); }));
  }).then(function () {
    return self.skipWaiting();
  }).catch(function (error) {
    return caches.delete(CACHE).then(function () { throw error; });
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('zorvan-') === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () {
    return self.clients.claim();
  }));
});

function keptPage() {
  return caches.open(CACHE).then(function (cache) { return cache.match(PAGE); });
}

// The network's page when it answers in time, else the kept one.
function page(request) {
  var fresh = fetch(request.url, { cache: 'no-cache', credentials: 'same-origin' });
  var late = new Promise(function (resolve) { setTimeout(resolve, PAGE_SECONDS * 1000); });
  return Promise.race([fresh.catch(function () { return null; }), late]).then(function (answer) {
    if (answer && answer.ok) return answer;
    return keptPage().then(function (kept) {
      if (kept) return kept;
      return answer || fresh;
    });
  });
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(page(request));
    return;
  }
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request);
  }).then(function (kept) {
    return kept || fetch(request);
  }));
});
