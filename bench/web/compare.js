// Two builds of the site side by side: each page's first frame on the phone (both ways of
// asking the page, see site_pages.js) and on the desktop, and its download size, for the
// OLD and the NEW site. Rounds are interleaved page by page, the two sites in turns (the
// one that goes first alternates), so a busy machine slows both alike; the table gives
// the median of the rounds (and on the phone the slowest round).
//   node compare.js OLD_SITE NEW_SITE [ROUNDS] [PROGRAM...]
"use strict";
const { serve, programs, pageBytes, launch, onDesktop, onPhone, median } = require("./site_pages");

const [oldSite, newSite, roundsArg, ...only] = process.argv.slice(2);
const rounds = Number(roundsArg || 5);
const names = only.length ? only : programs(newSite);

(async () => {
  const sites = [await serve(oldSite), await serve(newSite)];
  const browser = await launch();
  const runs = new Map(names.map(name => [name, [0, 1].map(() => ({ phone: [], phoneTool: [], desktop: [] }))]));
  for (let round = 0; round < rounds; ++round) {
    for (const name of names) {
      const order = round % 2 ? [1, 0] : [0, 1];
      for (const i of order) {
        const url = `${sites[i].base}/${name}.html`;
        const r = runs.get(name)[i];
        r.phone.push(await onPhone(browser, url));
        r.phoneTool.push(await onPhone(browser, url, true));
        r.desktop.push((await onDesktop(browser, url)).firstFrameAt);
      }
    }
    process.stderr.write(`round ${round + 1} of ${rounds}\n`);
  }
  const ms = v => (v === null ? "–" : v.toFixed(0));
  console.log(`${rounds} rounds. First frame in ms (median of the rounds; slowest in brackets), download in KB gzip.`);
  console.log("| program | phone old | phone new | phone, tool in page, old | new | desktop old | desktop new | KB old | KB new |");
  console.log("|---|---:|---:|---:|---:|---:|---:|---:|---:|");
  for (const name of names) {
    const [a, b] = runs.get(name);
    const worst = list => Math.max(...list.filter(v => v !== null));
    const kb = site => (pageBytes(site, name) / 1024).toFixed(1);
    console.log(`| ${name} | ${ms(median(a.phone))} (${ms(worst(a.phone))}) | ${ms(median(b.phone))} (${ms(worst(b.phone))}) | ` +
                `${ms(median(a.phoneTool))} (${ms(worst(a.phoneTool))}) | ${ms(median(b.phoneTool))} (${ms(worst(b.phoneTool))}) | ` +
                `${ms(median(a.desktop))} | ${ms(median(b.desktop))} | ${kb(oldSite)} | ${kb(newSite)} |`);
  }
  await browser.close();
  for (const s of sites) s.server.close();
})();
