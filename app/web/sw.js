// The service worker: after one visit the game plays without the network.
// tools/web-precache.js writes sw.js from this file, with kBuild (a hash of
// the files below) and kFiles (what the game needs: the page and its files)
// put first. A new build changes kBuild, so the browser installs the new
// worker, which caches the new files under a new name and drops the old ones.
const kCache = `coilrun-${kBuild}`;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    // The page that registers this worker has just downloaded these files.
    // 'no-cache' asks the server whether the browser's copy is still current:
    // an unchanged file costs a "304 Not Modified" of a few hundred bytes
    // instead of a second download, and a changed one comes whole.
    await cache.addAll(kFiles.map((name) => new Request(name, {cache: 'no-cache'})));
    await self.skipWaiting();
  })());
});

// Takes over at once and drops the caches of earlier builds; the page that
// installed it keeps the files it already runs.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('coilrun-') && name !== kCache) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The game's files from the cache; anything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || './';
  if (!kFiles.includes(name)) return;
  event.respondWith(caches.open(kCache).then((cache) => cache.match(name)).then((hit) => hit || fetch(request)));
});
