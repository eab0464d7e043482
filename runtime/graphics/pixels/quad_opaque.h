// Where a texture's visible texels lie, so that a quad's rows can leave out, unsampled, the
// pixels that could only take transparent ones (the key-colour corners around a disc).
// Leaving them out changes nothing: a sample of coverage 0 leaves its pixel as it was.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/pixels/quad_raster.h"

namespace qj {

// Bounds on four projections of a sample point (u, v) in texel coordinates: u, v, u + v
// and u - v (an octagon about the visible texels). A sample point outside any of them
// takes only texels of coverage 0 under the filter the bounds were made for, the
// clamping at the edges included, as long as it lies within one texel of the texture.
struct QuadOpaqueBounds {
  bool none = true;    // every texel has coverage 0
  bool whole = false;  // the bounds are the texture's own: nothing would be left out
  double low[2][4] = {}, high[2][4] = {};  // by filter (nearest, bilinear), by projection
};

// The bounds of premultiplied texels (a texel of alpha 0 is transparent).
QuadOpaqueBounds quadOpaqueBoundsOf(const std::uint32_t* texels, int width, int height);

// The texel coordinates (u, v) of surface point (x, y): u = ux x + uy y + u0, likewise v.
struct QuadTextureMap {
  double ux, uy, u0, vx, vy, v0;
};

// The bounds seen on the surface through one quad's map: each row's pixel centres x with
// lowStart + lowSlope y <= x <= highStart + highSlope y for every pair, on rows with
// firstRow <= y <= lastRow (y the rows' centres), may take visible texels.
struct QuadSpanCut {
  double lowSlope[4], lowStart[4], highSlope[4], highStart[4];
  double firstRow, lastRow;
  bool none;  // no pixel of the surface may
};

// False when the map reaches too far for the cut's rounding to be safely bounded: the
// rows are then drawn whole.
bool quadSpanCutOf(const QuadOpaqueBounds& bounds, QuadFilter filter, const QuadTextureMap& m,
                   int surfaceWidth, int surfaceHeight, QuadSpanCut& cut);

// The pixels [x0, x1) of the row with centres at height yc cut to those that may take
// visible texels (one pixel more at each end covers the rounding); false when none may.
[[gnu::always_inline]] inline bool cutQuadSpan(const QuadSpanCut& c, double yc, double& x0, double& x1) {
  if (yc < c.firstRow || yc > c.lastRow) return false;
  double low = c.lowStart[0] + c.lowSlope[0] * yc, high = c.highStart[0] + c.highSlope[0] * yc;
  for (int j = 1; j < 4; ++j) {
    low = std::max(low, c.lowStart[j] + c.lowSlope[j] * yc);
    high = std::min(high, c.highStart[j] + c.highSlope[j] * yc);
  }
  // Pixel x is kept when its centre x + 0.5 may lie within [low, high].
  x0 = std::max(x0, std::ceil(low - 1.5));
  x1 = std::min(x1, std::floor(high + 1.5));
  return x0 < x1;
}

}  // namespace qj
