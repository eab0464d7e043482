// What the browser tests of the web site share: the programs' manifests, a local server
// for the site (and a folder of the test's own files under /recorded/), and the list of
// checks that passed or failed.
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");

const root = path.join(__dirname, "../..");
const GROUPS = ["games", "effects", "windows", "validator", "console"];

// Every program's manifest, in the order the collection lists them.
function manifests() {
  const found = [];
  GROUPS.forEach((group, rank) => {
    const base = path.join(root, group);
    if (!fs.existsSync(base)) return;
    const folders = [base, ...fs.readdirSync(base).sort().map(entry => path.join(base, entry))];
    for (const folder of folders) {
      const file = path.join(folder, "program.json");
      if (fs.existsSync(file)) found.push({ rank, ...JSON.parse(fs.readFileSync(file, "utf8")) });
    }
  });
  return found.sort((a, b) => a.rank - b.rank || a.order - b.order);
}

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".css": "text/css",
                ".png": "image/png", ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json" };

function serve(site, recorded) {
  const server = http.createServer((request, response) => {
    const url = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const base = recorded && url.startsWith("/recorded/") ? recorded : site;
    let file = path.join(base, path.normalize(url.replace(/^\/recorded\//, "/")));
    if (url === "/") file = path.join(site, "index.html");
    if (!file.startsWith(base) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures.push(what);
}

// The test's arguments (SITE_DIR QJRECORD [PROGRAM...]) and Chromium through playwright-core;
// without a built site or a Chromium the test is skipped (exit code 77).
function siteAndBrowserOrSkip() {
  const [site, qjrecord, ...only] = process.argv.slice(2);
  const chromiumPath = process.env.QJ_CHROMIUM || "/usr/bin/chromium";
  if (!site || !fs.existsSync(path.join(site, "index.html")) || !fs.existsSync(chromiumPath)) {
    console.log("skipped: no web site (tools/web.sh builds it) or no Chromium");
    process.exit(77);
  }
  const { chromium } = require(path.join(root, "tools/web/node_modules/playwright-core"));
  return { site, qjrecord, only, chromiumPath, chromium };
}

module.exports = { manifests, serve, check, failures, root, siteAndBrowserOrSkip };
