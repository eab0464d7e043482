// Nearest-neighbour stretching of one rectangle of a surface over a rectangle of another.
#pragma once

#include "core/surface.h"

namespace qj {

// A rectangle of pixels: left..right-1 by top..bottom-1.
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

// True when `rect` holds at least one pixel and lies wholly inside `surface`.
bool rectInside(const PixelRect& rect, const Surface& surface);

// Stretches `from` of `source` over `to` of `dest`: destination pixel (x, y) takes the
// source pixel under its centre, source column from.left + (2x + 1) * w / (2W) for a
// source width w stretched to W (rows alike). Both rectangles must lie inside their
// surfaces, and the surfaces share a format; they may be one surface (the source is then
// read before anything is written).
void stretchSurface(Surface& dest, const PixelRect& to, const Surface& source, const PixelRect& from);

}  // namespace qj
