// The README's picture of the web gallery (docs/web-index.png): the built site's index page
// in headless Chromium as a 1280 x 800 window shows it, drawn at three quarters of its size
// (960 x 600), once the pictures in view have loaded.
//
//   node tools/web/index_picture.js SITE_DIR OUT.png
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const { chromium } = require(path.join(__dirname, "node_modules/playwright-core"));

const [site, out] = process.argv.slice(2);
if (!site || !out || !fs.existsSync(path.join(site, "index.html"))) {
  console.error("usage: node tools/web/index_picture.js SITE_DIR OUT.png (tools/web.sh builds the site)");
  process.exit(2);
}
const types = { ".html": "text/html", ".css": "text/css", ".png": "image/png" };

(async () => {
  const root = path.resolve(site);
  const server = http.createServer((request, response) => {
    const file = path.join(root, path.normalize(decodeURIComponent(new URL(request.url, "http://x").pathname)));
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
  const browser = await chromium.launch({ executablePath: process.env.QJ_CHROMIUM || "/usr/bin/chromium",
                                          args: ["--no-sandbox"] });
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 }, deviceScaleFactor: 0.75 });
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await page.waitForFunction(() => [...document.images]
      .filter(image => image.getBoundingClientRect().top < innerHeight)
      .every(image => image.complete && image.naturalWidth > 0));
    await page.screenshot({ path: out });
  } finally {
    await browser.close();
    server.close();
  }
})();
