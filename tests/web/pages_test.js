// Every program's page in headless Chromium, as a visitor would use it: the page starts,
// shows its first frame and its picture, takes the program's keys and says when the
// program has ended. And, run as the recorder runs it (?clock=virtual), a page frame
// equals the recorder's frame of the same seed and script, pixel for pixel.
//
//   node pages_test.js SITE_DIR QJRECORD [PROGRAM...]
// Exits 0 when all pass, 1 on a failure, 77 (skipped) when the site or Chromium is missing.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");

const { manifests, serve, check, failures, siteAndBrowserOrSkip } = require("./web_site");

const { site, qjrecord, only, chromiumPath, chromium } = siteAndBrowserOrSkip();


// Every program's manifest: how its keys end it on the page (web.quit: keys pressed, the
// close box, the open-file dialog or what is typed to its terminal) and, for those whose
// frames the tests compare with the recorder's (the others show text or a terminal, or
// wait on a dialog), the frame compared and a script of keys (web.compare).
const programs = {};
const compared = {};
for (const m of manifests()) {
  programs[m.name] = m.web.quit;
  if (m.web.compare) {
    const { frame, script } = m.web.compare;
    compared[m.name] = { frame, script: script.map(line => line + "\n").join("") };
  }
}

// The recorder's frames, served under /recorded/ beside the site.
const recorded = fs.mkdtempSync(path.join(os.tmpdir(), "qj-web-"));

async function openPage(browser, base, name, query) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 1000 } });
  page.errors = [];
  page.on("pageerror", e => page.errors.push(String(e)));
  page.on("console", m => { if (m.type() === "error") page.errors.push(m.text()); });
  await page.goto(`${base}/${name}.html${query || ""}`);
  return page;
}

// The canvas shows a picture, not one flat colour.
async function canvasColours(page) {
  return page.evaluate(() => {
    const canvas = document.querySelector("canvas");
    if (!canvas) return 0;
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const seen = new Set();
    for (let i = 0; i < data.length && seen.size < 16; i += 4 * 97) seen.add(data[i] << 16 | data[i + 1] << 8 | data[i + 2]);
    return seen.size;
  });
}

async function waitEnded(page, ms) {
  try {
    await page.waitForFunction(() => window.qjEnded !== null, null, { timeout: ms });
  } catch (e) { /* reported below */ }
  return page.evaluate(() => window.qjEnded);
}

async function livePage(browser, base, name) {
  const how = programs[name];
  const page = await openPage(browser, base, name, "?seed=7");
  let first = true;
  try {
    await page.waitForFunction(() => window.qjFrames > 0 || document.querySelector(".shade"), null, { timeout: 10000 });
  } catch (e) { first = false; }
  check(first, `${name}: the page shows its first frame`);
  if (how.dialog) {
    const box = await page.locator(".shade .box h2").textContent().catch(() => "");
    check(box.length > 0, `${name}: the open-file box shows ("${box}")`);
    await page.locator(".shade button", { hasText: "Cancel" }).click();

  } else if (how.terminal !== undefined) {
    await page.waitForTimeout(500);
    const text = await page.evaluate(() => {
      const b = window.qjTerminal.buffer.active;
      let all = "";
      for (let y = 0; y < b.length; ++y) all += b.getLine(y).translateToString(true) + "\n";
      return all;
    });
    check(text.replace(/\s/g, "").length > 10, `${name}: the terminal shows the program's text`);
    await page.evaluate(keys => window.qjTerminal.input(keys), how.terminal);
  } else {
    await page.waitForTimeout(400);
    check(await canvasColours(page) > 1, `${name}: the canvas shows a picture`);
    if (how.closeBox) {
      await page.locator(".caption .close").click();
    } else {
      for (const key of how.keys) {
        // Held as a person would: a key down and up in one task is read by no snapshot.
        await page.keyboard.down(key);
        await page.waitForTimeout(150);
        await page.keyboard.up(key);
      }
    }
  }
  const ended = await waitEnded(page, 10000);
  check(ended === 0, `${name}: its keys end it with 0 (ended: ${ended})`);
  check(page.errors.length === 0, `${name}: no errors on the page ${page.errors.slice(0, 2).join(" / ")}`);
  await page.close();
}

async function comparedPage(browser, base, name) {
  const { frame, script = "" } = compared[name];
  const out = path.join(recorded, name);
  const scriptFile = path.join(recorded, `${name}.script`);
  fs.writeFileSync(scriptFile, script);
  execFileSync(qjrecord, [name, "--seed", "7", "--frames", String(frame), "--desktop", "1280x1024x32",
                          "--input", scriptFile, "--out", out], { stdio: "ignore" });
  const frameFile = `frame-${String(frame).padStart(5, "0")}.png`;
  const query = `?clock=virtual&seed=7&desktop=1280x1024x32&frames=${frame}&capture=${frame}` +
                `&script=${encodeURIComponent(script)}`;
  const page = await openPage(browser, base, name, query);
  await waitEnded(page, 30000);
  const result = await page.evaluate(url => window.qjCompareWith(url), `/recorded/${name}/${frameFile}`);
  check(result.differing === 0,
        `${name}: frame ${frame} equals the recorder's ${result.error || `(${result.differing} pixels differ, first at ${result.first})`}`);
  check(await canvasColours(page) > 1, `${name}: that frame is a picture, not one colour`);
  await page.close();
}

// The validator reads a file the visitor picks and reports on it in a box.
async function validatorReport(browser, base) {
  const source = path.join(recorded, "tiny.c");
  fs.writeFileSync(source, "int main(void) { return 0; }\n");
  const page = await openPage(browser, base, "validator", "");
  await page.locator(".shade input[type=file]").setInputFiles(source);
  const report = page.locator(".shade .box .message");
  await report.waitFor({ timeout: 10000 }).catch(() => {});
  const text = (await report.textContent().catch(() => "")) || "";
  check(text.length > 0, `validator: a picked file gets its report ("${text.replace(/\s+/g, " ").slice(0, 60)}")`);
  await page.locator(".shade button", { hasText: "OK" }).click().catch(() => {});
  const ended = await waitEnded(page, 10000);
  check(ended === 0, `validator: OK on the report ends it with 0 (ended: ${ended})`);
  await page.close();
}

// A page sent to the background (another tab) takes the focus from its program: glyphrain
// ends when its screen loses the focus.
async function hiddenPage(browser, base) {
  const page = await openPage(browser, base, "glyphrain", "?seed=7");
  await page.waitForFunction(() => window.qjFrames > 2, null, { timeout: 10000 }).catch(() => {});
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { value: true, configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  const ended = await waitEnded(page, 10000);
  check(ended === 0, `glyphrain: a hidden page takes the focus, which ends it with 0 (ended: ${ended})`);
  await page.close();
}

// A page's options are the recorder's: a bad one ends the page with 2 before the program
// starts, in the recorder's own words (its option named as the page's), and the reason
// stays on the page with the status "error". `recorder` is the same value given to qjrecord.
const badOptions = [
  { query: "?seed=abc", recorder: ["--seed", "abc"] },
  { query: "?seed=4294967296", recorder: ["--seed", "4294967296"] },
  { query: "?seed=-1", recorder: ["--seed", "-1"] },
  { query: "?capture=x", recorder: ["--frames", "x"], named: "capture" },
  { query: "?clock=virtual&frames=-5", recorder: ["--frames", "-5"] },
  { query: "?clock=virtual&frames=0", recorder: ["--frames", "0"] },
  { query: "?clock=virtual&frames=100000001", recorder: ["--frames", "100000001"] },
  { query: "?clock=virtual&desktop=640x480x15", recorder: ["--desktop", "640x480x15"] },
  { query: "?clock=virtual&desktop=16385x1x32", recorder: ["--desktop", "16385x1x32"] },
  { query: "?clock=virtual&desktop=1280x1024", recorder: ["--desktop", "1280x1024"] },
  { query: "?clock=virtual&script=" + encodeURIComponent("5 jump Left\n"), script: "5 jump Left\n" },
  { query: "?clock=virtual&desktop=16384x16384x32", says: "?desktop=16384x16384x32 is more than the page can hold (at most 8192 x 8192 pixels in all)" },
  { query: "?clock=sometimes", says: '?clock= takes virtual, not "sometimes"' },
  { query: "?frames=3", says: "?frames= is for a run as the recorder makes it (with ?clock=virtual)" },
];
// Values at the ends of the rules, which the page takes.
const goodOptions = [
  { query: "?clock=virtual&seed=4294967295&frames=3&desktop=8192x8192x32", frames: 3 },
  { query: "?clock=virtual&seed=0&frames=2&desktop=1x1x16", frames: 2 },
];

function recorderSays(args) {
  try {
    execFileSync(qjrecord, ["glyphrain", ...args], { stdio: ["ignore", "ignore", "pipe"] });
  } catch (e) {
    return String(e.stderr).split("\n")[0].replace(/^qjrecord: /, "");
  }
  return "(qjrecord took it)";
}

async function pageOptions(browser, base) {
  for (const c of badOptions) {
    let want = c.says;
    if (c.recorder) {
      want = recorderSays(c.recorder).replace(c.recorder[0], `?${c.named || c.recorder[0].slice(2)}=`);
    } else if (c.script) {
      const file = path.join(recorded, "bad.script");
      fs.writeFileSync(file, c.script);
      want = "bad script: " + recorderSays(["--input", file]).slice(file.length + 2);
    }
    const page = await openPage(browser, base, "glyphrain", c.query);
    const ended = await waitEnded(page, 10000);
    await page.waitForTimeout(300);  // nothing said later replaces the error
    const shown = await page.evaluate(() => ({
      status: document.getElementById("status").textContent,
      text: (document.querySelector(".failure") || {}).textContent || "",
      screens: document.querySelectorAll("canvas, .terminal").length,
    }));
    check(ended === 2 && shown.status === "error" && shown.text === want && shown.screens === 0,
          `glyphrain${c.query}: ends with 2, status "error", says ${JSON.stringify(want)} ` +
          `(ended ${ended}, status "${shown.status}", says ${JSON.stringify(shown.text)}, ${shown.screens} screens)`);
    check(page.errors.length === 0, `glyphrain${c.query}: no errors on the page ${page.errors.slice(0, 2).join(" / ")}`);
    await page.close();
  }
  for (const c of goodOptions) {
    const page = await openPage(browser, base, "glyphrain", c.query);
    const ended = await waitEnded(page, 30000);
    const shown = await page.evaluate(() => [document.getElementById("status").textContent, window.qjFrames]);
    check(ended === 0 && shown[0] === "ended" && shown[1] === c.frames,
          `glyphrain${c.query}: runs its ${c.frames} frames and ends with 0 (ended ${ended}, status "${shown[0]}", ${shown[1]} frames)`);
    await page.close();
  }
}

(async () => {
  const server = await serve(site, recorded);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ["--no-sandbox"] });
  try {
    const names = only.length ? only : Object.keys(programs);
    for (const name of names) {
      if (!fs.existsSync(path.join(site, `${name}.html`))) {
        check(false, `${name}: the site has its page`);
        continue;
      }
      await livePage(browser, base, name);
      if (compared[name]) await comparedPage(browser, base, name);
      if (name === "validator") await validatorReport(browser, base);
      if (name === "glyphrain") {
        await hiddenPage(browser, base);
        await pageOptions(browser, base);
      }
    }
    // The index page links every program.
    const index = await browser.newPage();
    await index.goto(`${base}/index.html`);
    const links = await index.locator(".gallery a").count();
    check(links === Object.keys(programs).length, `the index links all ${Object.keys(programs).length} programs (${links})`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(recorded, { recursive: true, force: true });
  }
  console.log(failures.length ? `${failures.length} failed` : "all passed");
  process.exit(failures.length ? 1 : 0);
})();
