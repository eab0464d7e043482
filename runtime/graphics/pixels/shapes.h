// Which pixels each shape covers (pixels, lines, boxes, circles, fills), on one surface,
// clipped to it. Coordinates are 64-bit so that positions anywhere in the 32-bit range clip
// exactly.
#pragma once

#include <cstdint>

#include "core/surface.h"

namespace qj {

// How a shape's pixels are painted: set to a pixel value, or the destination inverted.
struct Paint {
  std::uint32_t pixel = 0;
  bool invert = false;
};

void plotPixel(Surface& s, std::int64_t x, std::int64_t y, Paint paint);
void fillBox(Surface& s, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
             Paint paint, bool outlined);
void fillCircle(Surface& s, std::int64_t x, std::int64_t y, std::int64_t r, Paint paint,
                bool outlined);
// From (x1, y1) to (x2, y2); the end point is drawn when `includeEnd`.
void drawLine(Surface& s, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
              Paint paint, bool includeEnd);
void fillSurface(Surface& s, std::uint32_t pixel);

}  // namespace qj
