// The web build's figures, one row per program: what a visitor downloads (gzip, the page's
// scripts, its controls and the service worker included), whether the page carries text
// (a terminal, or faces beyond the one every program has), the time from navigation to
// the first frame on a desktop and on a phone (390 x 844, touch, pixel ratio 2, the
// processor slowed 4 times), the interval between frames and the program's own time per
// frame (from the animation frame that woke it to the frame it showed) on the desktop.
// The goals: first frame at most 300 ms (desktop) and 600 ms (phone); at most 150 KB
// gzip for a page without text, 500 KB with.
//   node measure.js SITE_DIR FACES_DIR [PROGRAM...]   (tools/web.sh builds both)
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const zlib = require("zlib");
const { chromium } = require(path.join(__dirname, "../../tools/web/node_modules/playwright-core"));

const [site, faces, ...only] = process.argv.slice(2);
const names = only.length ? only : fs.readdirSync(site).filter(f => f.endsWith(".wasm")).map(f => f.slice(0, -5)).sort();
const gz = file => zlib.gzipSync(fs.readFileSync(path.join(site, file)), { level: 9 }).length;
const median = list => {
  if (!list.length) return null;
  const sorted = [...list].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".css": "text/css",
                ".png": "image/png", ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json" };
const goals = { desktopMs: 300, phoneMs: 600, plainKB: 150, textKB: 500 };
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
// The faces every program has; a program that loads more carries text of its own.
const facesSize = name => fs.statSync(path.join(faces, `${name}_faces.cpp`)).size;
const server = http.createServer((request, response) => {
  const file = path.join(site, path.normalize(decodeURIComponent(new URL(request.url, "http://x").pathname)));
  if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) { response.writeHead(404); response.end(); return; }
  response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
  fs.createReadStream(file).pipe(response);
});

(async () => {
  await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath: process.env.QJ_CHROMIUM || "/usr/bin/chromium", args: ["--no-sandbox"] });
  console.log("| program | text | gzip KB | goal | first frame ms desktop | phone (4x slower) | frame interval ms | program ms/frame |");
  console.log("|---|---|---:|---:|---:|---:|---:|---:|");
  const smallest = Math.min(...names.map(facesSize));
  const fmt = v => (v === null || v === undefined ? "–" : v.toFixed(1));
  for (const name of names) {
    const html = fs.readFileSync(path.join(site, `${name}.html`), "utf8");
    const scripts = [...html.matchAll(/(?:src|href)="([^":]+\.(?:js|css|webmanifest))"/g)].map(m => m[1]);
    const files = [`${name}.html`, `${name}.js`, `${name}.wasm`, "service-worker.js", ...scripts];
    const bytes = [...new Set(files)].reduce((sum, f) => sum + gz(f), 0);
    const text = html.includes("xterm.js") || facesSize(name) > smallest;
    const goal = text ? goals.textKB : goals.plainKB;

    // Each page on a first visit: nothing cached yet.
    const desktop = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
    const page = await desktop.newPage();
    await page.goto(`${base}/${name}.html`);
    await page.waitForTimeout(3000);
    const t = await page.evaluate(() => window.qjTimings);
    await desktop.close();
    const intervals = t.shownAt.slice(1).map((at, i) => at - t.shownAt[i]);

    const handheld = await browser.newContext(phone);
    const slow = await handheld.newPage();
    const cdp = await handheld.newCDPSession(slow);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    await slow.goto(`${base}/${name}.html`);
    await slow.waitForFunction(() => window.qjTimings && window.qjTimings.firstFrameAt !== null, null, { timeout: 20000 }).catch(() => {});
    const onPhone = await slow.evaluate(() => window.qjTimings.firstFrameAt);
    await handheld.close();

    const mark = (value, most) => (value === null || value > most ? `${fmt(value)} ✗` : fmt(value));
    console.log(`| ${name} | ${text ? "yes" : "no"} | ${mark(bytes / 1024, goal)} | ${goal} | ${mark(t.firstFrameAt, goals.desktopMs)} | ` +
                `${mark(onPhone, goals.phoneMs)} | ${fmt(median(intervals))} | ${fmt(median(t.workMs))} |`);
  }
  await browser.close();
  server.close();
})();
