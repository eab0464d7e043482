// The rows of one convex polygon of a quad: on each row of pixels the span whose centres
// lie inside (cut, when a cut is given, to the pixels that may take visible texels) and
// the texture point at its first pixel, ready for the row loops.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "graphics/pixels/quad_opaque.h"
#include "graphics/pixels/quad_rows.h"

namespace qj {

// A texture coordinate in the row loops' fixed point, rounded, kept within range.
inline std::int64_t quadFixedOf(double v) {
  const double scaled = std::floor(v * double(std::int64_t(1) << kQuadFractionBits) + 0.5);
  return static_cast<std::int64_t>(std::clamp(scaled, -4.0e18, 4.0e18));
}

// An edge of the outline, holding its upper end and not its lower one, so that a row
// through a corner meets the outline once per side.
struct QuadEdge {
  double ax, ay, dx, dy;  // one end, and the other end less it
  double top, bottom;     // the rows' centres it meets: top <= yc < bottom
};

struct QuadPolygon {
  QuadEdge edges[4];
  int edgeCount;
  QuadTextureMap map;
  const QuadSpanCut* cut;  // null: rows drawn whole
  double width, height;    // of the surface, which clips the spans
  std::int64_t du, dv;     // the map's step along a row, in fixed point
  std::uint8_t* pixels;    // the surface's first row
  std::size_t pitch;
  int bytesPerPixel;
};

// The rows y = yStart..yEnd-1 that hold pixels, in order, into `rows`; returns how many.
// Every kind of code gives the same rows.
int quadPolygonRows(const QuadPolygon& p, int yStart, int yEnd, QuadRow* rows,
                    QuadRowCode code = QuadRowCode::Fastest);

// The hand-written AVX2 form, or null where there is none (as for the row loops).
using QuadPolygonRowsFunction = int (*)(const QuadPolygon&, int, int, QuadRow*);
QuadPolygonRowsFunction quadPolygonRowsAvx2();

}  // namespace qj
