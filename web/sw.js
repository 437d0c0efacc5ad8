// Keeps the build's files for offline play, in one cache shared by every build: the program's
// files are named after their contents, so a new build adds only the files that changed and
// never serves a mix. The page is asked of the network first, so a new build is played at the
// next start; offline (or on a line that does not answer) the kept page starts the kept build.
// Saves live in IndexedDB and never pass through here.
'use strict';

const version = '@HEARTRUN_BUILD_VERSION@';
const files = @HEARTRUN_CACHED_FILES@;
const cacheName = 'heartrun-files';
// The newest page the network gave, for a successor worker of its build to keep.
const seenName = 'heartrun-files-page';
const scope = new URL(self.registration.scope);
const page = new URL('index.html', scope).href;
const kept = new Set(files.map((file) => new URL(file, scope).href));
// Named after its contents, so a copy already kept is the right one.
const hashed = /\/heartrun\.[0-9a-f]{12}\.(js|wasm|data)$/;
// How long the page may take to answer before the kept one starts instead.
const PageWaitMs = 4000;

// The page, when it started the game, already put the program's files in the cache (and on a
// first visit itself): only what is missing is fetched, from the browser's own cache where it
// has them. The other files are small and asked again, which costs a "not modified" when they
// did not change.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => Promise.all(files.map(async (file) => {
    const url = new URL(file, scope).href;
    const copy = await cache.match(url);
    if (copy && hashed.test(url)) return;
    // The page a first visit kept of itself, or the last one the network gave, if it is this build's.
    if (url === page) {
      const seen = (await caches.has(seenName)) ? await caches.open(seenName).then((pages) => pages.match(page)) : null;
      for (const candidate of [copy, seen]) {
        if (candidate && (await candidate.clone().text()).includes(`"version":"${version}"`)) {
          await cache.put(url, candidate);
          return;
        }
      }
    }
    const response = await fetch(url, { cache: hashed.test(url) ? 'default' : 'no-cache' });
    if (!response.ok) throw new Error(`${file}: HTTP ${response.status}`);
    await cache.put(url, response);
  }))).then(() => self.skipWaiting()));
});

// Earlier builds' files go once this one holds all of its own; a running page has its
// files in memory already.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('heartrun-') && name !== cacheName && name !== seenName) await caches.delete(name);
    }
    const cache = await caches.open(cacheName);
    for (const request of await cache.keys()) {
      if (!kept.has(request.url)) await cache.delete(request);
    }
    await self.clients.claim();
  })());
});

function fromCache(url) {
  return caches.open(cacheName).then((cache) => cache.match(url));
}

// The network's page, or the kept one when it has not changed, when the network fails or
// when it is too slow. Asked as index.html whatever the address (its options are for the
// page's script alone), naming the kept copy's version of it, so an unchanged page costs a
// "not modified".
async function pageFirstFromNetwork() {
  const copy = await fromCache(page);
  const tag = copy && copy.headers.get('etag');
  const network = fetch(page, { credentials: 'same-origin', cache: 'no-store', headers: tag ? { 'If-None-Match': tag } : {} });
  const waited = new Promise((resolve) => setTimeout(resolve, PageWaitMs, null));
  const answer = await Promise.race([network.catch(() => null), waited]);
  if (answer && answer.status === 304 && copy) return copy;
  if (answer && answer.ok) {
    const seen = answer.clone();
    caches.open(seenName).then((cache) => cache.put(page, seen)).catch(() => {});
    return answer;
  }
  if (copy) return copy;
  return network.then((response) => (response.status === 304 ? fetch(page, { cache: 'no-store' }) : response));
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin) return;
  // The page with any address options.
  if (request.mode === 'navigate' && (url.href.split('?')[0] === scope.href || url.href.split('?')[0] === page)) {
    event.respondWith(pageFirstFromNetwork());
    return;
  }
  if (url.search !== '') return;
  if (hashed.test(url.href)) {
    event.respondWith(fromCache(url.href).then((hit) => hit || fetch(request)));
  } else if (kept.has(url.href)) {
    // The manifest and icons: fresh when there is a network, kept otherwise.
    event.respondWith(fetch(request).catch(() => fromCache(url.href).then((hit) => hit || Response.error())));
  }
});

// The page asks which build this worker keeps, to say when a newer one is ready.
self.addEventListener('message', (event) => {
  if (event.data === 'version' && event.ports[0]) event.ports[0].postMessage(version);
});
