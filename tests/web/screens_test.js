// The web pages on every screen, in headless Chromium: a phone (390 x 844, touch, pixel
// ratio 2), a tablet (768 x 1024, touch) and a desktop (1280 x 1024 at ratios 1, 1.25 and
// 1.5). On each, every page fits without scrolling sideways, its picture in the viewport,
// shown in whole device-pixel blocks or averaged down (the screenshot equals the frame so
// scaled: no seam, no dropped pixel); the console's grid is the console's black; the
// on-screen controls play and end every program; the site works offline; a recording
// is a video.
//
//   node screens_test.js SITE_DIR QJRECORD [PROGRAM...]
// Exits 0 when all pass, 1 on a failure, 77 (skipped) when the site or Chromium is missing.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { manifests, serve, check, failures, siteAndBrowserOrSkip } = require("./web_site");

const { site, qjrecord, only, chromiumPath, chromium } = siteAndBrowserOrSkip();

const phone = { name: "phone", viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
const tablet = { name: "tablet", viewport: { width: 768, height: 1024 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
const desktops = [1, 1.25, 1.5].map(ratio => ({ name: `desktop@${ratio}`, viewport: { width: 1280, height: 1024 },
                                               deviceScaleFactor: ratio }));
const profiles = [phone, tablet, ...desktops];

const all = manifests();
const programs = all.filter(m => !only.length || only.includes(m.name));
const recorded = fs.mkdtempSync(path.join(os.tmpdir(), "qj-screens-"));

async function open(context, base, url) {
  const page = await context.newPage();
  page.errors = [];
  page.on("pageerror", e => page.errors.push(String(e)));
  page.on("console", m => { if (m.type() === "error") page.errors.push(m.text()); });
  await page.goto(`${base}/${url}`);
  return page;
}

async function waitFor(page, test, arg, ms) {
  try {
    await page.waitForFunction(test, arg, { timeout: ms });
    return true;
  } catch (e) {
    return false;
  }
}

// The page's screenshot of an element, decoded in the page as window.qjShot: { width,
// height, data } in device pixels, from the element's box rounded to device pixels (a
// clip would round it in CSS pixels).
async function screenshotOf(page, element) {
  const png = await page.screenshot({ animations: "disabled" });
  return element.evaluate(async (e, base64) => {
    const image = new Image();
    image.src = "data:image/png;base64," + base64;
    await image.decode();
    const r = e.getBoundingClientRect(), ratio = devicePixelRatio;
    const left = Math.round(r.left * ratio), top = Math.round(r.top * ratio);
    const width = Math.round(r.right * ratio) - left, height = Math.round(r.bottom * ratio) - top;
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const g = canvas.getContext("2d");
    g.drawImage(image, -left, -top);
    window.qjShot = { width, height, data: g.getImageData(0, 0, width, height).data };
    return { width, height };
  }, png.toString("base64"));
}

// The layout on one screen: nothing wider than the viewport, the picture inside it.
async function layout(page, profile, name) {
  const fits = await page.evaluate(() => {
    const width = document.documentElement.clientWidth;
    const shown = [...document.querySelectorAll("canvas:not([hidden]), .xterm-screen, .shade .box")];
    const outside = shown.map(e => e.getBoundingClientRect())
      .filter(r => r.left < -0.5 || r.top < -0.5 || r.right > width + 0.5 || r.bottom > innerHeight + 0.5);
    return { scrolls: document.documentElement.scrollWidth > width, shown: shown.length, outside: outside.length };
  });
  check(!fits.scrolls, `${name} on the ${profile.name}: no sideways scrolling`);
  check(fits.shown > 0 && fits.outside === 0, `${name} on the ${profile.name}: the picture inside the viewport (${fits.outside} of ${fits.shown} outside)`);
}

// The frame as the page shows it: each pixel a block of whole device pixels, or the frame
// averaged down to the shown size. The screenshot equals it exactly (no seam, no blur).
async function exactPicture(page, profile, name) {
  await page.evaluate(() => {
    document.querySelector(".ended-panel")?.remove();
    for (const e of document.querySelectorAll(".screen.ended")) e.classList.remove("ended");
  });
  const shown = page.locator(".screen canvas:not([hidden])").first();
  await screenshotOf(page, shown);
  const result = await page.evaluate(() => {
    const picture = window.qjShot;
    const source = document.querySelector(".screen canvas");
    const shrunk = !document.querySelector(".screen canvas.shrunk").hidden;
    const from = shrunk ? document.querySelector(".screen canvas.shrunk") : source;
    const data = from.getContext("2d").getImageData(0, 0, from.width, from.height).data;
    const scale = shrunk ? 1 : picture.width / from.width;
    if (picture.width !== from.width * scale || picture.height !== from.height * scale)
      return { error: `shown ${picture.width}x${picture.height} for ${from.width}x${from.height}` };
    if (scale !== Math.floor(scale)) return { error: `a pixel is ${scale} device pixels` };
    let differing = 0, first = null;
    for (let y = 0; y < picture.height; ++y) {
      for (let x = 0; x < picture.width; ++x) {
        const at = (y * picture.width + x) * 4, want = (Math.floor(y / scale) * from.width + Math.floor(x / scale)) * 4;
        if (picture.data[at] !== data[want] || picture.data[at + 1] !== data[want + 1] || picture.data[at + 2] !== data[want + 2]) {
          if (!first) first = [x, y];
          ++differing;
        }
      }
    }
    return { differing, first, scale, shrunk };
  });
  check(result.differing === 0, `${name} on the ${profile.name}: the screenshot is the frame ${result.error ||
        (result.shrunk ? "averaged down" : `in blocks of ${result.scale}`) + ` (${result.differing} pixels differ, first at ${result.first})`}`);
  return result;
}

// Every shown pixel of bricks' shrunk frame is the mean of the recorder's pixels it
// covers (computed here on its own), so its legend stays legible.
async function averagedLegend(page, profile, frameUrl) {
  const result = await page.evaluate(async url => {
    const image = new Image();
    image.src = url;
    await image.decode();
    const c = document.createElement("canvas");
    c.width = image.width;
    c.height = image.height;
    c.getContext("2d").drawImage(image, 0, 0);
    const source = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const shrunk = document.querySelector(".screen canvas.shrunk");
    if (shrunk.hidden) return { error: "not shrunk" };
    const shown = shrunk.getContext("2d").getImageData(0, 0, shrunk.width, shrunk.height).data;
    const sx = c.width / shrunk.width, sy = c.height / shrunk.height;
    let worst = 0, at = null;
    for (let y = 0; y < 40 / sy; ++y) {  // the legend's rows
      for (let x = 0; x < shrunk.width; ++x) {
        for (let ch = 0; ch < 3; ++ch) {
          let sum = 0;
          for (let v = Math.floor(y * sy); v < (y + 1) * sy; ++v) {
            const h = Math.min(v + 1, (y + 1) * sy) - Math.max(v, y * sy);
            for (let u = Math.floor(x * sx); u < (x + 1) * sx; ++u) {
              const w = Math.min(u + 1, (x + 1) * sx) - Math.max(u, x * sx);
              sum += source[(v * c.width + u) * 4 + ch] * w * h;
            }
          }
          const d = Math.abs(sum / (sx * sy) - shown[(y * shrunk.width + x) * 4 + ch]);
          if (d > worst) { worst = d; at = [x, y]; }
        }
      }
    }
    return { worst, at };
  }, frameUrl);
  check(result.worst !== undefined && result.worst <= 1,
        `bricks on the ${profile.name}: the legend is the recorder's frame averaged down ${result.error || `(worst ${result.worst.toFixed(2)} at ${result.at})`}`);
}

// The console's grid: every blank cell's pixels are exactly its background colour, the
// console's black for the default one, with no seam between rows or columns.
async function consoleGrid(page, profile, name) {
  const screen = page.locator(".xterm-screen");
  const picture = await screenshotOf(page, screen);
  const result = await page.evaluate(() => {
    const picture = window.qjShot;
    const term = window.qjTerminal, buffer = term.buffer.active;
    const palette = ["#000000", "#800000", "#008000", "#808000", "#000080", "#800080", "#008080", "#c0c0c0",
                     "#808080", "#ff0000", "#00ff00", "#ffff00", "#0000ff", "#ff00ff", "#00ffff", "#ffffff"];
    const cellW = picture.width / term.cols, cellH = picture.height / term.rows;
    // Each blank cell's colour, null for one with a character.
    const colours = [];
    for (let r = 0; r < term.rows; ++r) {
      const line = buffer.getLine(buffer.viewportY + r);
      for (let c = 0; c < term.cols; ++c) {
        const cell = line && line.getCell(c);
        let colour = null;
        if (cell && !cell.getChars().trim() && !cell.isInverse()) {
          colour = cell.isBgDefault() ? "#000000" : cell.isBgPalette() && cell.getBgColor() < 16 ? palette[cell.getBgColor()] : null;
        }
        colours.push(colour);
      }
    }
    // The cursor's cell is drawn over, its corners may bleed; the grid's own edge may mix
    // with the page.
    for (let r = buffer.cursorY - 1; r <= buffer.cursorY + 1; ++r)
      for (let c = Math.max(0, buffer.cursorX - 1); c <= buffer.cursorX + 1; ++c)
        if (r >= 0 && r < term.rows && c < term.cols) colours[r * term.cols + c] = null;
    const colourAt = (x, y) => {
      const c = Math.floor(x / cellW), r = Math.floor(y / cellH);
      return c < 0 || r < 0 || c >= term.cols || r >= term.rows ? "outside" : colours[r * term.cols + c];
    };
    let checked = 0, differing = 0, first = null, black = 0;
    for (let y = 0; y < picture.height; ++y) {
      for (let x = 0; x < picture.width; ++x) {
        const want = colourAt(x + 0.5, y + 0.5);
        if (!want || want === "outside") continue;
        // Pixels within a device pixel of another colour or of a character may mix.
        let alone = true;
        for (const [dx, dy] of [[-2, 0], [2, 0], [0, -2], [0, 2]]) {
          const other = colourAt(x + 0.5 + dx, y + 0.5 + dy);
          if (other !== want) alone = false;
        }
        if (!alone) continue;
        ++checked;
        const at = (y * picture.width + x) * 4;
        const got = "#" + [0, 1, 2].map(i => picture.data[at + i].toString(16).padStart(2, "0")).join("");
        if (got === "#000000") ++black;
        if (got !== want) { ++differing; if (!first) first = [x, y, got, want]; }
      }
    }
    return { checked, differing, first, black };
  });
  check(result.checked > picture.width * picture.height / 2 && result.differing === 0 && result.black > 0,
        `${name} on the ${profile.name}: the grid's blank cells are exactly their colours, the console's black ` +
        `(${result.differing} of ${result.checked} pixels differ, first ${result.first})`);
}

// A touch held on an element for ms, as a finger does (the browser's own touch events).
async function touchHold(page, cdp, targets, ms) {
  const points = [];
  for (const [i, target] of targets.entries()) {
    const box = await target.boundingBox();
    points.push({ x: box.x + box.width / 2, y: box.y + box.height / 2, id: i + 1 });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points.slice() });
  }
  await page.waitForTimeout(ms);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await page.waitForTimeout(50);
}

// What the program sees of its keys: every key call the page makes.
async function spyOnKeys(page) {
  await page.evaluate(() => {
    window.qjKeyCalls = [];
    Module._qj_web_key(0, 0, 0);  // the export binds itself at its first call
    const real = Module._qj_web_key;
    Module._qj_web_key = (scan, virtualKey, down) => { window.qjKeyCalls.push([scan, down]); real(scan, virtualKey, down); };
  });
}

// Where on the program's canvas pixels of a colour are: their mean position.
async function whereIs(page, test) {
  return page.evaluate(test => {
    const c = document.querySelector(".screen canvas");
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const is = new Function("r", "g", "b", "return " + test);
    let sx = 0, sy = 0, n = 0;
    for (let i = 0; i < d.length; i += 4) {
      if (is(d[i], d[i + 1], d[i + 2])) { sx += (i / 4) % c.width; sy += Math.floor(i / 4 / c.width); ++n; }
    }
    return n ? { x: sx / n, y: sy / n, n } : null;
  }, test);
}

async function ended(page, ms) {
  await waitFor(page, () => window.qjEnded !== null, null, ms);
  return page.evaluate(() => window.qjEnded);
}

// The on-screen control that ends a program, from its manifest: its quitting key's
// control, the close box, the dialog's Cancel, or the console's line and Return.
async function endWithControls(page, cdp, m) {
  const quit = m.web.quit;
  if (quit.keys) {
    const code = quit.keys[0];
    const control = m.touch.controls.find(c => c.key === code || (c.type === "key" && quit.keys.includes(c.key)));
    if (!control) return `no control for ${code}`;
    const target = control.type === "tap" ? page.locator("#stage canvas:not([hidden])").first()
                                          : page.locator(`#controls [data-key="${control.key}"]`);
    await touchHold(page, cdp, [target], 200);
  } else if (quit.closeBox) {
    await page.locator(".caption .close").tap();
  } else if (quit.dialog) {
    await page.locator(".shade button", { hasText: "Cancel" }).tap();
  } else if (quit.terminal === "\u0003") {
    await page.locator("#controls button.terminal", { hasText: "Ctrl+C" }).tap();
  } else {
    await page.locator("#controls .line-text").fill(quit.terminal.replace(/\r$/, ""));
    await page.locator("#controls .line button").tap();
  }
  return "";
}

async function touchPages(browser, base) {
  const context = await browser.newContext(phone);
  for (const m of programs) {
    const page = await open(context, base, `${m.name}.html?seed=7`);
    const cdp = await context.newCDPSession(page);
    const started = await waitFor(page, () => window.qjFrames > 0 || document.querySelector(".shade"), null, 15000);
    check(started, `${m.name} on the phone: it starts`);
    await page.waitForTimeout(300);
    const bar = await page.locator("#controls").count();
    check(bar === (m.touch.controls.length ? 1 : 0), `${m.name} on the phone: on-screen controls shown as its layout has them`);

    if (m.name === "bricks") {
      const paddle = "r === 255 && g === 255 && b >= 120 && b <= 255";
      await spyOnKeys(page);
      const before = await whereIs(page, paddle);
      await touchHold(page, cdp, [page.locator('#controls [data-key="ArrowRight"]')], 400);
      const right = await whereIs(page, paddle);
      await touchHold(page, cdp, [page.locator('#controls [data-key="ArrowLeft"]')], 800);
      const left = await whereIs(page, paddle);
      check(before && right && left && right.x > before.x + 20 && left.x < right.x - 20,
            `bricks: the paddle moves with the on-screen Right and Left (${before && before.x} -> ${right && right.x} -> ${left && left.x})`);
      // Two fingers at once hold two keys; each lets its own key up.
      await page.evaluate(() => { window.qjKeyCalls = []; });
      await touchHold(page, cdp, [page.locator('#controls [data-key="ArrowLeft"]'), page.locator('#controls [data-key="ArrowRight"]')], 200);
      const calls = await page.evaluate(() => window.qjKeyCalls);
      check(JSON.stringify(calls) === JSON.stringify([[203, 1], [205, 1], [203, 0], [205, 0]]) ||
            JSON.stringify(calls) === JSON.stringify([[203, 1], [205, 1], [205, 0], [203, 0]]),
            `bricks: two controls held at once are two keys held (${JSON.stringify(calls)})`);
      // A finger sliding off a control lets its key up.
      await page.evaluate(() => { window.qjKeyCalls = []; });
      const box = await page.locator('#controls [data-key="ArrowLeft"]').boundingBox();
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: box.x + 5, y: box.y + 5, id: 1 }] });
      await page.waitForTimeout(100);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: box.x + 5, y: box.y - 200, id: 1 }] });
      await page.waitForTimeout(100);
      const slid = await page.evaluate(() => window.qjKeyCalls);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      check(JSON.stringify(slid) === "[[203,1],[203,0]]", `bricks: a finger sliding off Left lets it up (${JSON.stringify(slid)})`);
    }
    if (m.name === "butterfly") {
      const wing = "r < 40 && g >= 140 && g <= 180 && b >= 240";
      const before = await whereIs(page, wing);
      await touchHold(page, cdp, [page.locator('#controls [data-key="ArrowUp"]')], 500);
      const up = await whereIs(page, wing);
      await touchHold(page, cdp, [page.locator('#controls [data-key="ArrowLeft"]')], 500);
      const left = await whereIs(page, wing);
      check(before && up && left && up.y < before.y - 10 && left.x < up.x - 10,
            `butterfly: flies up and left with the pad (${before && [before.x, before.y]} -> ${up && [up.x, up.y]} -> ${left && [left.x, left.y]})`);
    }
    if (m.name === "welcomedots") {
      const corner = () => page.evaluate(() => document.querySelector(".screen canvas").getContext("2d").getImageData(1, 1, 1, 1).data[2]);
      const before = await corner();
      await page.locator("#controls button.keyboard").tap();
      const focused = await page.evaluate(() => document.activeElement.classList.contains("typing"));
      await page.keyboard.insertText("a");
      await page.waitForTimeout(400);
      const after = await corner();
      check(focused && after !== before, `welcomedots: the Keyboard control opens typing and a typed key changes the blue (${before} -> ${after})`);
    }
    if (m.name === "idledoodle") {
      const canvas = page.locator(".screen canvas:not([hidden])").first();
      const box = await canvas.boundingBox();
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: box.x + box.width / 4, y: box.y + box.height / 4, id: 1 }] });
      const moved = await page.evaluate(() => new Promise(resolve => setTimeout(() => resolve(true), 100)));
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      const scrolled = await page.evaluate(() => window.scrollY);
      check(moved && scrolled === 0, `idledoodle: a finger on the picture is the pointer, the page does not scroll`);
    }

    const how = await endWithControls(page, cdp, m);
    const code = await ended(page, 10000);
    check(!how && code === 0, `${m.name} on the phone: its on-screen control ends it with 0 ${how} (ended: ${code})`);
    if (code !== null) {
      const panel = await page.locator(".ended-panel").textContent().catch(() => "");
      check(/Run again/.test(panel) && /Back to the collection/.test(panel),
            `${m.name}: after it ends the page offers "Run again" and "Back to the collection"`);
    }
    check(page.errors.length === 0, `${m.name} on the phone: no errors on the page ${page.errors.slice(0, 2).join(" / ")}`);
    await page.close();
  }
  await context.close();
}

// Every page on every screen: its layout; a picture shown exactly; a console's grid black.
async function screenLayouts(browser, base) {
  for (const profile of profiles) {
    const context = await browser.newContext(profile);
    for (const m of programs) {
      const frame = m.web.compare ? m.web.compare.frame : 0;
      if (m.group === "console" || m.output.type === "dialog") {
        const page = await open(context, base, `${m.name}.html?seed=7`);
        await waitFor(page, () => window.qjFrames > 0 || document.querySelector(".shade"), null, 15000);
        await page.waitForTimeout(500);
        await layout(page, profile, m.name);
        if (["bannerstatic", "consolecircles"].includes(m.name)) await consoleGrid(page, profile, m.name);
        await page.close();
        continue;
      }
      if (m.output.type === "window") {  // as a window, not as the recorder's screen
        const live = await open(context, base, `${m.name}.html?seed=7`);
        await waitFor(live, () => window.qjFrames > 0, null, 15000);
        await layout(live, profile, `${m.name} (its window)`);
        await live.close();
      }
      // The run as recorded, so that the picture holds still once it has ended.
      const script = (m.web.compare ? m.web.compare.script : []).map(line => line + "\n").join("");
      const page = await open(context, base, `${m.name}.html?clock=virtual&seed=7&desktop=1280x1024x32` +
                              `&frames=${frame || 10}&capture=${frame || 10}&script=${encodeURIComponent(script)}`);
      await ended(page, 30000);
      await layout(page, profile, m.name);
      await exactPicture(page, profile, m.name);
      if (m.name === "bricks" && profile === phone) {
        const out = path.join(recorded, "bricks");
        const scriptFile = path.join(recorded, "bricks.script");
        fs.writeFileSync(scriptFile, script);
        execFileSync(qjrecord, ["bricks", "--seed", "7", "--frames", String(frame), "--desktop", "1280x1024x32",
                                "--input", scriptFile, "--out", out], { stdio: "ignore" });
        await averagedLegend(page, profile, `/recorded/bricks/frame-${String(frame).padStart(5, "0")}.png`);
      }
      await page.close();
    }
    await context.close();
  }
}

// After one visit, the index and three pages load with the network gone.
async function offline(browser, base) {
  const context = await browser.newContext(phone);
  const page = await open(context, base, "index.html");
  const kept = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    return !!registration.active && (await caches.keys()).some(n => n.startsWith("quickjolt-"));
  });
  check(kept, "offline: the service worker keeps the site in its build's cache");
  await context.setOffline(true);
  await page.reload();
  check((await page.locator(".gallery a").count()) > 0, "offline: the index loads");
  // A window, a console and a dialog.
  for (const type of ["window", "console", "dialog"]) {
    const name = all.find(m => m.output.type === type).name;
    await page.goto(`${base}/${name}.html?seed=7`).catch(() => {});
    const started = await waitFor(page, () => window.qjFrames > 0 || !!document.querySelector(".shade"), null, 15000);
    check(started, `offline: ${name}'s page starts`);
  }
  await context.close();
}

// The record button saves a WebM video of the run, named after the program and the seed.
async function recording(browser, base) {
  const name = all.find(m => m.output.type === "fullscreen").name;
  const context = await browser.newContext({ ...desktops[0], acceptDownloads: true });
  const page = await open(context, base, `${name}.html?seed=7`);
  await waitFor(page, () => window.qjFrames > 0, null, 15000);
  await page.locator("#record").click();
  await page.waitForTimeout(1200);
  const download = page.waitForEvent("download", { timeout: 10000 });
  await page.locator("#record").click();
  const file = await download.then(d => d.path().then(p => ({ name: d.suggestedFilename(), p }))).catch(() => null);
  const bytes = file ? fs.readFileSync(file.p) : Buffer.alloc(0);
  check(file && file.name === `${name}-seed-7.webm` && bytes.length > 1000 && bytes.readUInt32BE(0) === 0x1a45dfa3,
        `${name}: a recording is saved as a WebM video (${file && file.name}, ${bytes.length} bytes)`);
  await context.close();
}

// The validator's status follows its dialog; its report names the picked file as it is
// named; its box's icon is drawn, not a character some font may lack.
async function validatorDialog(browser, base) {
  const source = path.join(recorded, "tiny.c");
  fs.writeFileSync(source, "int main(void) { return 0; }\n");
  const context = await browser.newContext(phone);
  const page = await open(context, base, `${all.find(m => m.output.type === "dialog").name}.html`);
  await page.locator(".shade input[type=file]").waitFor({ timeout: 15000 });
  const waiting = await page.locator("#status").textContent();
  check(/file/.test(waiting), `validator: its status says it waits for a file ("${waiting}")`);
  await page.locator(".shade input[type=file]").setInputFiles(source);
  const report = page.locator(".shade .box .message");
  await report.waitFor({ timeout: 10000 }).catch(() => {});
  const text = (await report.textContent().catch(() => "")) || "";
  const status = await page.locator("#status").textContent();
  check(text.includes("tiny.c") && !text.includes("/picked"), `validator: the report names the file by its own name ("${text.slice(0, 50)}")`);
  check(/message|report/.test(status) && !/loading/.test(status), `validator: its status follows the report ("${status}")`);
  const icon = await page.evaluate(() => {
    const h = document.querySelector(".shade .box h2");
    return { drawn: !!h.querySelector("svg") || !h.closest(".box").className.trim().includes(" "),
             before: getComputedStyle(h, "::before").content };
  });
  check(icon.drawn && (icon.before === "none" || icon.before === "normal"), `validator: the box's icon is drawn (${JSON.stringify(icon)})`);
  await context.close();
}

// The index: every tile has a picture, what the program shows in plain words and its keys.
async function indexTiles(browser, base) {
  const context = await browser.newContext(phone);
  const page = await open(context, base, "index.html");
  await page.waitForLoadState("networkidle");
  const tiles = await page.evaluate(async () => Promise.all([...document.querySelectorAll(".gallery a")].map(async a => {
    const img = a.querySelector("img");
    if (img) { img.loading = "eager"; await img.decode().catch(() => {}); }
    return { href: a.getAttribute("href"), picture: !!img && img.naturalWidth > 0,
             words: (a.querySelector("p") || {}).textContent || "", keys: a.querySelectorAll("ul.keys li").length };
  })));
  for (const m of all) {
    const tile = tiles.find(t => t.href === `${m.name}.html`) || {};
    check(tile.picture && tile.words.startsWith(m.description) && tile.keys === m.keys.length,
          `index: ${m.name}'s tile has a picture, its description and its ${m.keys.length} keys`);
  }
  await context.close();
}

(async () => {
  const server = await serve(site, recorded);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ["--no-sandbox"] });
  try {
    await touchPages(browser, base);
    await screenLayouts(browser, base);
    if (!only.length) {
      await validatorDialog(browser, base);
      await indexTiles(browser, base);
      await recording(browser, base);
      await offline(browser, base);
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(recorded, { recursive: true, force: true });
  }
  console.log(failures.length ? `${failures.length} failed` : "all passed");
  process.exit(failures.length ? 1 : 0);
})();
