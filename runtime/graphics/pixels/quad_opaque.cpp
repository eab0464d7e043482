#include "graphics/pixels/quad_opaque.h"

namespace qj {

namespace {

// The bounds are widened by this much in texels. Between the map and the samples a row
// takes lie the rounding of its start to fixed point and of its step, repeated along the
// row (under 2^-18 texel for 16384 pixels), and the rounding of the cut's own arithmetic
// (under 2^-24 while the map stays within kFarthest): far less.
constexpr double kSlack = 1.0 / 1024;
// The largest texel coordinate the map may reach on the surface for the cut to apply.
constexpr double kFarthest = double(1 << 24);
// A projection that changes less than this per pixel across is treated as constant along
// a row (its change across the surface added to the slack), not divided by.
constexpr double kFlat = 1.0 / (1 << 30);

// The sample points that may take texel t of a row of n texels: [t - below, t + 1 + above].
// Nearest takes the texel under the point; bilinear the texels whose centres lie within
// one texel of it. Edge texels also serve the points beyond the edge (up to one texel
// out), which are clamped to them.
struct Reach {
  double below, above;
};
Reach reachOf(int t, int n, int filter) {
  const double inner = filter == 0 ? 0.0 : 0.5;
  return Reach{t == 0 ? 1.0 : inner, t == n - 1 ? 1.0 : inner};
}

}  // namespace

QuadOpaqueBounds quadOpaqueBoundsOf(const std::uint32_t* texels, int width, int height) {
  QuadOpaqueBounds b;
  for (int f = 0; f < 2; ++f)
    for (int j = 0; j < 4; ++j) {
      b.low[f][j] = INFINITY;
      b.high[f][j] = -INFINITY;
    }
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = texels + std::size_t(y) * std::size_t(width);
    int left = 0, right = width - 1;
    while (left < width && (row[left] >> 24) == 0) ++left;
    if (left == width) continue;
    while ((row[right] >> 24) == 0) --right;
    b.none = false;
    // Along a texture row the projections grow with x: the leftmost visible texel gives
    // the low ends, the rightmost the high ones.
    for (int f = 0; f < 2; ++f) {
      const Reach rx0 = reachOf(left, width, f), rx1 = reachOf(right, width, f);
      const Reach ry = reachOf(y, height, f);
      const double x0 = left - rx0.below, x1 = right + 1 + rx1.above;
      const double y0 = y - ry.below, y1 = y + 1 + ry.above;
      const double low[4] = {x0, y0, x0 + y0, x0 - y1}, high[4] = {x1, y1, x1 + y1, x1 - y0};
      for (int j = 0; j < 4; ++j) {
        b.low[f][j] = std::min(b.low[f][j], low[j]);
        b.high[f][j] = std::max(b.high[f][j], high[j]);
      }
    }
  }
  // A texture visible in its corners has the bounds of a wholly visible one.
  const double w = width, h = height;
  const double wholeLow[4] = {-1, -1, -2, -h - 2}, wholeHigh[4] = {w + 1, h + 1, w + h + 2, w + 2};
  b.whole = !b.none;
  for (int f = 0; f < 2; ++f)
    for (int j = 0; j < 4; ++j)
      b.whole = b.whole && b.low[f][j] <= wholeLow[j] && b.high[f][j] >= wholeHigh[j];
  return b;
}

bool quadSpanCutOf(const QuadOpaqueBounds& bounds, QuadFilter filter, const QuadTextureMap& m,
                   int surfaceWidth, int surfaceHeight, QuadSpanCut& cut) {
  const double w = surfaceWidth, h = surfaceHeight;
  // An affine map is largest at the surface's corners.
  for (double x : {0.0, w})
    for (double y : {0.0, h})
      if (!(std::abs(m.ux * x + m.uy * y + m.u0) <= kFarthest) ||
          !(std::abs(m.vx * x + m.vy * y + m.v0) <= kFarthest))
        return false;
  const int f = filter == QuadFilter::Nearest ? 0 : 1;
  // Projection j of the sample at (x, y) is a x + b y + d.
  const double a[4] = {m.ux, m.vx, m.ux + m.vx, m.ux - m.vx};
  const double b[4] = {m.uy, m.vy, m.uy + m.vy, m.uy - m.vy};
  const double d[4] = {m.u0, m.v0, m.u0 + m.v0, m.u0 - m.v0};
  cut.none = false;
  cut.firstRow = -INFINITY;
  cut.lastRow = INFINITY;
  for (int j = 0; j < 4; ++j) {
    double low = bounds.low[f][j] - kSlack, high = bounds.high[f][j] + kSlack;
    if (std::abs(a[j]) >= kFlat) {
      // x >= (low - d - b y) / a, or <= when a is negative; likewise for high.
      const double fromLow[2] = {(low - d[j]) / a[j], -b[j] / a[j]};
      const double fromHigh[2] = {(high - d[j]) / a[j], -b[j] / a[j]};
      const double* lower = a[j] > 0 ? fromLow : fromHigh;
      const double* upper = a[j] > 0 ? fromHigh : fromLow;
      cut.lowStart[j] = lower[0];
      cut.lowSlope[j] = lower[1];
      cut.highStart[j] = upper[0];
      cut.highSlope[j] = upper[1];
      continue;
    }
    // Constant along a row: it bounds the rows instead.
    cut.lowStart[j] = -INFINITY;
    cut.highStart[j] = INFINITY;
    cut.lowSlope[j] = cut.highSlope[j] = 0;
    low -= std::abs(a[j]) * w;
    high += std::abs(a[j]) * w;
    if (std::abs(b[j]) >= kFlat) {
      const double fromLow = (low - d[j]) / b[j], fromHigh = (high - d[j]) / b[j];
      cut.firstRow = std::max(cut.firstRow, b[j] > 0 ? fromLow : fromHigh);
      cut.lastRow = std::min(cut.lastRow, b[j] > 0 ? fromHigh : fromLow);
    } else {
      const double change = std::abs(b[j]) * h;
      if (d[j] + change < low || d[j] - change > high) cut.none = true;
    }
  }
  // The rows' bounds are met by centres, which need no rounding margin but the slack's.
  cut.none = cut.none || !(cut.firstRow <= cut.lastRow);
  return true;
}

}  // namespace qj
