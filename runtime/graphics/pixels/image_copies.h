// The copies behind images, image views and device contexts: a clipped rectangle, and a
// whole picture drawn over a rectangle, scaled to it, plain or as NOT(source OR target).
#pragma once

#include <cstdint>

#include "core/surface.h"

namespace qj {

// Copies the w x h rectangle at (sx, sy) of `source` to (x, y) of `dest`, clipped to
// both surfaces; pixels are converted when the formats differ.
void copyRect(Surface& dest, std::int64_t x, std::int64_t y, const Surface& source,
              std::int64_t sx, std::int64_t sy, std::int64_t w, std::int64_t h);

// Draws all of `source` over the w x h rectangle at (x, y) of `dest`: pixel for pixel at
// its own size, nearest-neighbour otherwise (target column c takes source column
// c * sourceWidth / w, rows alike). With `notOr` each target pixel becomes
// NOT(source OR target), bit by bit.
void drawScaled(Surface& dest, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                const Surface& source, bool notOr);

}  // namespace qj
