/*
 * Finds, for a convex polygon, the clipped QuadRow of each pixel row that holds pixels.
 * quadPolygonRows hands the work to the AVX2 loop when the caller takes the fastest code and that
 * loop exists, and to polygonRows otherwise. Rows without pixels leave no gap in the output, so
 * the array needs room for at most yEnd - yStart entries.
 */
#include "graphics/pixels/quad_spans.h"

#include "core/multiversion.h"

namespace qj {

namespace {

QJ_MULTIVERSION int polygonRows(const QuadPolygon& p, int yStart, int yEnd, QuadRow* rows) {
  using i64 = std::int64_t;
  using u64 = std::uint64_t;
  const QuadTextureMap& m = p.map;
  int found = 0;
  for (int y = yStart; y < yEnd; ++y) {
    const double yc = y + 0.5;
    double left = INFINITY, right = -INFINITY;
    for (int i = 0; i < p.edgeCount; ++i) {
      const QuadEdge& e = p.edges[i];
      if (e.top <= yc && yc < e.bottom) {
        const double x = e.ax + (yc - e.ay) * e.dx / e.dy;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    // A row that no edge meets still has left = +infinity and right = -infinity, and leaves here
    // too.
    if (!(left < right)) continue;
    // Pixel x belongs to the span when left <= x + 0.5 < right: from 2.5 to 5.5, x0 = 2 and x1 =
    // 5, so pixels 2, 3 and 4.
    const double x0 = std::clamp(std::ceil(left - 0.5), 0.0, p.width);
    const double x1 = std::clamp(std::ceil(right - 0.5), 0.0, p.width);
    if (!(x0 < x1)) continue;
    double first = x0, end = x1;
    if (p.cut && !cutQuadSpan(*p.cut, yc, first, end)) continue;
    // The samples are stepped from the polygon's first pixel, cut or not, so that the
    // pixels drawn take the texels they would take uncut.
    const double xc = x0 + 0.5;
    const auto skipped = static_cast<u64>(first - x0);
    QuadRow& r = rows[found++];
    r.dest = p.pixels + std::size_t(y) * p.pitch + static_cast<i64>(first) * p.bytesPerPixel;
    r.count = static_cast<int>(end - first);
    // The product and sum are unsigned so that they wrap where signed arithmetic would be
    // undefined.
    r.u = static_cast<i64>(static_cast<u64>(quadFixedOf(m.ux * xc + m.uy * yc + m.u0)) + skipped * u64(p.du));
    r.v = static_cast<i64>(static_cast<u64>(quadFixedOf(m.vx * xc + m.vy * yc + m.v0)) + skipped * u64(p.dv));
    r.du = p.du;
    r.dv = p.dv;
  }
  return found;
}

}  // namespace

int quadPolygonRows(const QuadPolygon& p, int yStart, int yEnd, QuadRow* rows, QuadRowCode code) {
  if (code == QuadRowCode::Fastest)
    if (const QuadPolygonRowsFunction f = quadPolygonRowsAvx2()) return f(p, yStart, yEnd, rows);
  return polygonRows(p, yStart, yEnd, rows);
}

}  // namespace qj
