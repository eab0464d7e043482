// How a program's picture fits the page, in device pixels so that no screen's pixel ratio
// (1, 1.25, 1.5, 2...) blurs it or draws seams: each pixel a block of the largest whole
// number of device pixels that fits, or, where even one device pixel each does not fit,
// the picture averaged down to the room there is (text stays legible, no pixel dropped).
// What the picture is placed after sits on whole device pixels too.
"use strict";

const QuickjoltFit = (() => {
  // The device-pixel scale of a width x height picture in a room of roomW x roomH device
  // pixels: a whole number from 1 (at most `most`), or below 1 when 1:1 does not fit.
  function scaleFor(width, height, roomW, roomH, most) {
    const fits = Math.min(roomW / width, roomH / height);
    if (fits < 1) return fits;
    return Math.max(1, Math.min(most, Math.floor(fits)));
  }

  // For each of `to` output cells along an axis of `from` source cells, the source cells
  // it covers and how much of each (the weights of a cell sum to 1).
  const spans = new Map();
  function spansOf(from, to) {
    const key = from + ":" + to;
    if (spans.has(key)) return spans.get(key);
    const step = from / to, list = [];
    for (let o = 0; o < to; ++o) {
      const start = o * step, end = Math.min(from, (o + 1) * step);
      const cells = [], weights = [];
      for (let s = Math.floor(start); s < end; ++s) {
        const cover = Math.min(end, s + 1) - Math.max(start, s);
        if (cover > 1e-9) { cells.push(s); weights.push(cover / step); }
      }
      list.push({ cells, weights });
    }
    spans.set(key, list);
    return list;
  }

  // The RGBA picture (width x height) averaged down to outW x outH: every output pixel the
  // mean of the source area it covers. Alpha is opaque.
  function shrink(rgba, width, height, outW, outH, out) {
    const across = spansOf(width, outW), down = spansOf(height, outH);
    const rows = new Float32Array(outW * height * 3);
    for (let y = 0; y < height; ++y) {
      const row = y * width * 4;
      for (let x = 0; x < outW; ++x) {
        const { cells, weights } = across[x];
        let r = 0, g = 0, b = 0;
        for (let i = 0; i < cells.length; ++i) {
          const at = row + cells[i] * 4, w = weights[i];
          r += rgba[at] * w; g += rgba[at + 1] * w; b += rgba[at + 2] * w;
        }
        const to = (y * outW + x) * 3;
        rows[to] = r; rows[to + 1] = g; rows[to + 2] = b;
      }
    }
    for (let y = 0; y < outH; ++y) {
      const { cells, weights } = down[y];
      for (let x = 0; x < outW; ++x) {
        let r = 0, g = 0, b = 0;
        for (let i = 0; i < cells.length; ++i) {
          const at = (cells[i] * outW + x) * 3, w = weights[i];
          r += rows[at] * w; g += rows[at + 1] * w; b += rows[at + 2] * w;
        }
        const to = (y * outW + x) * 4;
        out[to] = Math.round(r); out[to + 1] = Math.round(g); out[to + 2] = Math.round(b); out[to + 3] = 255;
      }
    }
    return out;
  }

  // Layout lengths in steps of 4 CSS pixels are whole device pixels at the ratios screens
  // have (1, 1.25, 1.5, 2, 3...) and exact in the browser's layout units, so a picture
  // placed on them starts on a device pixel.
  const step = 4;
  const onStep = length => Math.floor(length / step) * step;
  const upToStep = length => Math.ceil(length / step - 1e-6) * step;

  return { scaleFor, shrink, onStep, upToStep };
})();
