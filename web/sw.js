// The page's service worker: keeps every file of this build in a cache of its own, so a later
// visit opens with no network at all. The build writes the cache's name (it carries a hash of
// the build's files) and the list of files in; a new build is a new worker with a new cache,
// which takes over once it holds everything and drops the old ones.
'use strict';

const kCache = 'rimshot-@RIMSHOT_BUILD_HASH@';
const kFiles = @RIMSHOT_PAGE_FILES@;

self.addEventListener('install', (event) => {
  // Fetched as the browser's own cache allows: after a first visit that is revalidation only.
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('rimshot-') && n !== kCache).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// This build's files from the cache, everything else (and a file the cache lost) from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache).then((cache) => cache.match(request, { ignoreSearch: true })
    .then((hit) => hit || fetch(request))));
});
