// Keeps the whole collection for offline use: on its first visit every file of the site
// is fetched into a cache named after the build, and pages are then answered from it. A
// new build is a new cache; the old one is removed when the new one takes over.
"use strict";

const cacheName = "quickjolt-" + "@BUILD@";
const files = ["@FILES@"];

self.addEventListener("install", event => {
  event.waitUntil(caches.open(cacheName).then(cache => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(n => n.startsWith("quickjolt-") && n !== cacheName)
                                    .map(n => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The cached file first (a page whatever its options: ?seed=7 is the same page), the
// network for what the cache does not hold.
self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(cacheName)
    .then(cache => cache.match(request, { ignoreSearch: request.mode === "navigate" }))
    .then(found => found || fetch(request)));
});
