// The service worker: after one visit the game plays without the network.
// tools/web-precache.js writes sw.js from this file, with kBuild (a hash of
// the files below) and kFiles (what the game needs offline, each with its
// SHA-256, as cmake/Web.cmake names them in COILRUN_OFFLINE_FILES) put first.
// A new build changes kBuild, so the browser installs the new worker, which
// caches the new files under a new name and drops the old ones.
const kCache = `coilrun-${kBuild}`;

// A build is installed whole or not at all. A host part-way through an upload
// (a parallel one, a CDN filling its caches file by file) may serve this
// sw.js beside an earlier build's files: each file must have its hash, or the
// install fails, and the worker in place goes on serving the build it has;
// the next visit tries again. A host that changes what it serves (a minifier,
// an injected script) fails every install, so after a day of failures the
// worker takes this build's files as the host serves them, rather than leave
// its players on an older build for good. When this build first failed is
// kept in a cache of its own, which the next activation drops.
const kPatience = 24 * 60 * 60 * 1000; // ms
async function failedForLong() {
  const tried = await caches.open(`${kCache}-failed`);
  const since = await tried.match('since');
  if (!since) await tried.put('since', new Response(String(Date.now())));
  return since !== undefined && Date.now() - Number(await since.text()) > kPatience;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    // The page that registers this worker has just downloaded these files.
    // 'no-cache' asks the server whether the browser's copy is still current:
    // an unchanged file costs a "304 Not Modified" of a few hundred bytes
    // instead of a second download, and a changed one comes whole.
    const requests = (checked) => [...kFiles].map(
        ([name, integrity]) => new Request(name, {cache: 'no-cache', integrity: checked ? integrity : ''}));
    try {
      await cache.addAll(requests(true));
    } catch (error) {
      if (!await failedForLong()) throw error;
      await cache.addAll(requests(false));
    }
    await self.skipWaiting();
  })());
});

// Takes over at once and drops the caches of earlier builds; a page already
// running keeps the files it loaded (page.js offers it the new build between
// games).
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
  if (!kFiles.has(name)) return;
  event.respondWith(
      caches.open(kCache).then((cache) => cache.match(name)).then((hit) => hit || fetch(request)));
});
