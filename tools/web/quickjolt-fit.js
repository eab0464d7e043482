// How a program's picture fits the page, in device pixels so that no screen's pixel ratio
// (1, 1.25, 1.5, 2...) blurs it or draws seams: each pixel a block of the largest whole
// number of device pixels that fits, or, where even one device pixel each does not fit,
// the picture averaged down to the room there is (text stays legible, no pixel dropped;
// the program's own code does the averaging). What the picture is placed after sits on
// whole device pixels too.
"use strict";

const QuickjoltFit = (() => {
  // The device-pixel scale of a width x height picture in a room of roomW x roomH device
  // pixels: a whole number from 1 (at most `most`), or below 1 when 1:1 does not fit.
  function scaleFor(width, height, roomW, roomH, most) {
    const fits = Math.min(roomW / width, roomH / height);
    if (fits < 1) return fits;
    return Math.max(1, Math.min(most, Math.floor(fits)));
  }

  // Layout lengths in steps of 4 CSS pixels are whole device pixels at the ratios screens
  // have (1, 1.25, 1.5, 2, 3...) and exact in the browser's layout units, so a picture
  // placed on them starts on a device pixel.
  const step = 4;
  const onStep = length => Math.floor(length / step) * step;
  const upToStep = length => Math.ceil(length / step - 1e-6) * step;

  return { scaleFor, onStep, upToStep };
})();
