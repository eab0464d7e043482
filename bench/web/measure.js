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
const path = require("path");
const { serve, programs, pageBytes, launch, onDesktop, onPhone, median } = require("./site_pages");

const [site, faces, ...only] = process.argv.slice(2);
const names = only.length ? only : programs(site);
const goals = { desktopMs: 300, phoneMs: 600, plainKB: 150, textKB: 500 };
// The faces every program has; a program that loads more carries text of its own.
const facesSize = name => fs.statSync(path.join(faces, `${name}_faces.cpp`)).size;

(async () => {
  const { server, base } = await serve(site);
  const browser = await launch();
  console.log("| program | text | gzip KB | goal | first frame ms desktop | phone (4x slower) | frame interval ms | program ms/frame |");
  console.log("|---|---|---:|---:|---:|---:|---:|---:|");
  const smallest = Math.min(...names.map(facesSize));
  const fmt = v => (v === null || v === undefined ? "–" : v.toFixed(1));
  for (const name of names) {
    const html = fs.readFileSync(path.join(site, `${name}.html`), "utf8");
    const text = html.includes("xterm.js") || facesSize(name) > smallest;
    const goal = text ? goals.textKB : goals.plainKB;
    const bytes = pageBytes(site, name);
    // Each page on a first visit: nothing cached yet.
    const t = await onDesktop(browser, `${base}/${name}.html`);
    const intervals = t.shownAt.slice(1).map((at, i) => at - t.shownAt[i]);
    const onPhoneMs = await onPhone(browser, `${base}/${name}.html`);
    const mark = (value, most) => (value === null || value > most ? `${fmt(value)} ✗` : fmt(value));
    console.log(`| ${name} | ${text ? "yes" : "no"} | ${mark(bytes / 1024, goal)} | ${goal} | ${mark(t.firstFrameAt, goals.desktopMs)} | ` +
                `${mark(onPhoneMs, goals.phoneMs)} | ${fmt(median(intervals))} | ${fmt(median(t.workMs))} |`);
  }
  await browser.close();
  server.close();
})();
