// Keeps this build's files for offline play. Each build has its own cache, named after the
// files' contents, so a new build never serves a mix of old and new files; saves live in
// IndexedDB and never pass through here.
'use strict';

const version = '@HEARTRUN_BUILD_VERSION@';
const cacheName = 'heartrun-' + version;
const files = [
@HEARTRUN_CACHED_FILES@];
const scope = new URL(self.registration.scope);
const kept = new Set(files.map((file) => new URL(file, scope).pathname));

self.addEventListener('install', (event) => {
  // Straight from the network: a copy from the browser's own cache could be an older build.
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('heartrun-') && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page itself with any address options, or one of the build's files; nothing else is
// answered from the cache.
function cachedPath(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  if (url.origin !== scope.origin) return null;
  const page = new URL('index.html', scope).pathname;
  if (request.mode === 'navigate' && (url.pathname === scope.pathname || url.pathname === page)) return page;
  return kept.has(url.pathname) && url.search === '' ? url.pathname : null;
}

self.addEventListener('fetch', (event) => {
  const path = cachedPath(event.request);
  if (path === null) return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(path))
    .then((hit) => hit || fetch(event.request)));
});

// The page asks which build it runs, so a test (or a person) can tell the caches apart.
self.addEventListener('message', (event) => {
  if (event.data === 'version' && event.ports[0]) event.ports[0].postMessage(version);
});
