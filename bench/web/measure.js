// The web build's figures, one row per program: what a visitor downloads (gzip), the time
// from navigation to the first frame, the interval between frames and the program's own
// time per frame (from the animation frame that woke it to the frame it showed).
//   node measure.js SITE_DIR [PROGRAM...]   (tools/web.sh builds the site)
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const zlib = require("zlib");
const { chromium } = require(path.join(__dirname, "../../tools/web/node_modules/playwright-core"));

const [site, ...only] = process.argv.slice(2);
const names = only.length ? only : fs.readdirSync(site).filter(f => f.endsWith(".wasm")).map(f => f.slice(0, -5)).sort();
const gz = file => zlib.gzipSync(fs.readFileSync(path.join(site, file)), { level: 9 }).length;
const median = list => {
  if (!list.length) return null;
  const sorted = [...list].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".css": "text/css", ".png": "image/png" };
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
  console.log("| program | gzip KB | first frame ms | frame interval ms | program ms/frame |");
  console.log("|---|---:|---:|---:|---:|");
  for (const name of names) {
    const console_ = fs.readFileSync(path.join(site, `${name}.html`), "utf8").includes("xterm.js");
    const files = [`${name}.html`, `${name}.js`, `${name}.wasm`, "quickjolt-web.js", "quickjolt-web.css"]
      .concat(console_ ? ["xterm/xterm.js", "xterm/xterm.css"] : []);
    const bytes = files.reduce((sum, f) => sum + gz(f), 0);
    const page = await browser.newPage({ viewport: { width: 1280, height: 1000 } });
    await page.goto(`${base}/${name}.html`);
    await page.waitForTimeout(3000);
    const t = await page.evaluate(() => window.qjTimings);
    const intervals = t.shownAt.slice(1).map((at, i) => at - t.shownAt[i]);
    const fmt = v => (v === null ? "–" : v.toFixed(1));
    console.log(`| ${name} | ${(bytes / 1024).toFixed(0)} | ${fmt(t.firstFrameAt)} | ${fmt(median(intervals))} | ${fmt(median(t.workMs))} |`);
    await page.close();
  }
  await browser.close();
  server.close();
})();
