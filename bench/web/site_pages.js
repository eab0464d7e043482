// What the web figures share: a site served over HTTP, the two browser profiles, and the
// time from navigation to a page's first frame on each.
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const zlib = require("zlib");

const { chromium } = require(path.join(__dirname, "../../tools/web/node_modules/playwright-core"));

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".css": "text/css",
                ".png": "image/png", ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json" };
const desktop = { viewport: { width: 1280, height: 1000 } };
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

// Serves `site` on a port of its own; resolves to the server and its base address.
function serve(site) {
  const server = http.createServer((request, response) => {
    const file = path.join(site, path.normalize(decodeURIComponent(new URL(request.url, "http://x").pathname)));
    if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(0, "127.0.0.1", () =>
    resolve({ server, base: `http://127.0.0.1:${server.address().port}` })));
}

const programs = site => fs.readdirSync(site).filter(f => f.endsWith(".wasm")).map(f => f.slice(0, -5)).sort();

// What a visitor downloads for the page (gzip): the page, its program, its scripts and
// style sheets, the service worker.
function pageBytes(site, name) {
  const gz = file => zlib.gzipSync(fs.readFileSync(path.join(site, file)), { level: 9 }).length;
  const html = fs.readFileSync(path.join(site, `${name}.html`), "utf8");
  const scripts = [...html.matchAll(/(?:src|href)="([^":]+\.(?:js|css|webmanifest))"/g)].map(m => m[1]);
  const files = [`${name}.html`, `${name}.js`, `${name}.wasm`, "service-worker.js", ...scripts];
  return [...new Set(files)].reduce((sum, f) => sum + gz(f), 0);
}

const launch = () => chromium.launch({ executablePath: process.env.QJ_CHROMIUM || "/usr/bin/chromium", args: ["--no-sandbox"] });

// The page's timings (window.qjTimings) on a desktop, 3 s after a first visit.
async function onDesktop(browser, url) {
  const context = await browser.newContext(desktop);
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForTimeout(3000);
  const timings = await page.evaluate(() => window.qjTimings);
  await context.close();
  return timings;
}

// The first frame on a first visit on the phone, the processor slowed 4 times. The page
// is asked for its timings by the browser's protocol until it has one: nothing of the
// test tool is loaded into the page meanwhile. With `toolInPage` the page is asked the
// way the figures were first taken, by a wait of the test tool's (its script, some 40 ms
// of the slowed processor, is then loaded into the page while the program starts).
async function onPhone(browser, url, toolInPage = false) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  await page.goto(url);
  let first = null;
  if (toolInPage) {
    await page.waitForFunction(() => window.qjTimings && window.qjTimings.firstFrameAt !== null, null, { timeout: 20000 }).catch(() => {});
    first = await page.evaluate(() => window.qjTimings.firstFrameAt);
  } else {
    for (const until = Date.now() + 20000; first === null && Date.now() < until;) {
      const { result } = await cdp.send("Runtime.evaluate", {
        expression: "window.qjTimings ? window.qjTimings.firstFrameAt : null", returnByValue: true });
      first = result.value ?? null;
      if (first === null) await new Promise(resolve => setTimeout(resolve, 100));
    }
  }
  await context.close();
  return first;
}

const median = list => {
  const values = list.filter(v => v !== null && v !== undefined);
  if (!values.length) return null;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

module.exports = { serve, programs, pageBytes, launch, onDesktop, onPhone, median };
