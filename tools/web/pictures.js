// The index's pictures of the programs whose page shows what no recording can: the
// validator's dialog and report in the page, and desktopmelt melting the page's own picture
// of the collection. Taken from the built site in headless Chromium into docs/web-gallery/.
//   node tools/web/pictures.js SITE_DIR   (tools/web.sh builds the site)
"use strict";
const fs = require("fs");
const path = require("path");
const { serve, root } = require(path.join(__dirname, "../../tests/web/web_site.js"));
const { chromium } = require(path.join(__dirname, "node_modules/playwright-core"));

const site = process.argv[2];
const out = path.join(root, "docs", "web-gallery");

(async () => {
  fs.mkdirSync(out, { recursive: true });
  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath: process.env.QJ_CHROMIUM || "/usr/bin/chromium", args: ["--no-sandbox"] });
  const context = await browser.newContext({ viewport: { width: 800, height: 600 }, serviceWorkers: "block" });
  try {
    // The validator's report on a file of its own sources.
    const page = await context.newPage();
    await page.goto(`${base}/validator.html`);
    await page.locator(".shade input[type=file]").setInputFiles(path.join(root, "validator", "validator.cpp"));
    await page.locator(".shade .box .message").waitFor({ timeout: 15000 });
    await page.screenshot({ path: path.join(out, "validator.png") });
    await page.close();

    // desktopmelt a little way into its melt.
    const melt = await context.newPage();
    await melt.goto(`${base}/desktopmelt.html?seed=7`);
    await melt.waitForFunction(() => window.qjFrames > 90, null, { timeout: 15000 });
    await melt.locator(".screen canvas:not([hidden])").first().screenshot({ path: path.join(out, "desktopmelt.png") });
    await melt.close();
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`${out}: validator.png, desktopmelt.png`);
})();
