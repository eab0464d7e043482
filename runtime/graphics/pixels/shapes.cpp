#include "graphics/pixels/shapes.h"

#include <algorithm>
#include <cmath>

#include "graphics/pixels/pixel_runs.h"

namespace qj {

namespace {

using i64 = std::int64_t;
using i128 = __int128;

void paintClipped(Surface& s, i64 x0, i64 y0, i64 x1, i64 y1, Paint paint) {
  paintBoxOnSurface(s, x0, y0, x1, y1, paint);
}

void span(Surface& s, i64 y, i64 x0, i64 x1, Paint paint) { paintClipped(s, x0, y, x1, y, paint); }

// A disc of radius r centred on the pixel corner (cx, cy) covers the pixels whose centres
// lie within r. The rows cy-1-d and cy+d, at distance d from the centre line, share one
// half-width k: both span cx-k-1..cx+k, with k the largest for which (2k + 1)^2 <= room,
// room = 4r^2 - (2d + 1)^2; k is -1 when the rows are outside the disc.
i64 discHalfWidthAt(i64 r, i64 d) {
  if (r < (i64(1) << 24)) {
    // room < 2^50 here, and for integers below 2^50 the correctly rounded double square
    // root never reaches the next integer: truncating it gives the exact integer root.
    const i64 a = 2 * d + 1, room = 4 * r * r - a * a;
    return room < 1 ? -1 : (static_cast<i64>(std::sqrt(static_cast<double>(room))) - 1) / 2;
  }
  const i128 a = i128(2) * d + 1;
  const i128 room = i128(4) * r * r - a * a;
  if (room < 1) return -1;
  i64 root = static_cast<i64>(std::sqrt(static_cast<long double>(room)));
  while (i128(root) * root > room) --root;
  while (i128(root + 1) * (root + 1) <= room) ++root;
  return (root - 1) / 2;
}

// The half-width at distance d given the one at d - 1, which it never exceeds: stepped
// down while the rows are too wide for the disc, or found afresh where the rim falls
// steeply. Cheaper than a square root per pair of rows.
i64 nextDiscHalfWidth(i64 r, i64 d, i64 k) {
  if (r >= (i64(1) << 24)) return discHalfWidthAt(r, d);
  const i64 a = 2 * d + 1, room = 4 * r * r - a * a;
  for (int step = 0; step < 4; ++step, --k)
    if (k < 0 || (2 * k + 1) * (2 * k + 1) <= room) return k;
  return discHalfWidthAt(r, d);
}

// The half-width of row py of the disc (see above).
i64 discHalfWidth(i64 cy, i64 r, i64 py) {
  return discHalfWidthAt(r, py >= cy ? py - cy : cy - 1 - py);
}

// A filled disc, painted in pairs of rows at equal distance from the centre line. A
// frame may draw a hundred small discs: the loop keeps to plain locals, finds the first
// half-width without a square root where it can, and stops at the first row off the
// surface (the rows narrow from the centre line out, so the rest are off it too).
template <class P>
void fillDisc(Surface& s, i64 cx, i64 cy, i64 r, Paint paint) {
  // The distances d (0..r-1) whose upper row cy-1-d, or lower row cy+d, is on the surface.
  const i64 upFirst = std::max<i64>(0, cy - s.height), upLast = std::min<i64>(r - 1, cy - 1);
  const i64 downFirst = std::max<i64>(0, -cy);
  const i64 downLast = std::min<i64>(r - 1, s.height - 1 - cy);
  i64 first = 0, last = std::max(upLast, downLast);  // the centre line crosses the surface
  if (upFirst > upLast) first = downFirst, last = downLast;
  else if (downFirst > downLast) first = upFirst, last = upLast;
  std::uint8_t* const pixels = s.storage.data();
  const i64 pitch = s.pitch, right = s.width - 1;
  // At d = 0 the half-width is r - 1: (2r - 1)^2 <= 4r^2 - 1 < (2r + 1)^2.
  i64 k = first == 0 ? r - 1 : discHalfWidthAt(r, first);
  for (i64 d = first; d <= last; ++d) {
    if (d > first) k = nextDiscHalfWidth(r, d, k);
    if (k < 0) break;  // farther rows are outside too
    const i64 x0 = std::max<i64>(cx - k - 1, 0), x1 = std::min<i64>(cx + k, right);
    if (x0 > x1) break;
    if (d >= upFirst && d <= upLast)
      paintRun(reinterpret_cast<P*>(pixels + (cy - 1 - d) * pitch) + x0, x1 - x0 + 1, paint);
    if (d >= downFirst && d <= downLast)
      paintRun(reinterpret_cast<P*>(pixels + (cy + d) * pitch) + x0, x1 - x0 + 1, paint);
  }
}

}  // namespace

void plotPixel(Surface& s, i64 x, i64 y, Paint paint) { span(s, y, x, x, paint); }

void fillSurface(Surface& s, std::uint32_t pixel) {
  paintClipped(s, 0, 0, s.width - 1, s.height - 1, Paint{pixel, false});
}

namespace {

// Each outline pixel once, so that an inverting paint inverts it once.
[[gnu::noinline]] void paintOutline(Surface& s, i64 x, i64 y, i64 right, i64 bottom, Paint paint) {
  paintClipped(s, x, y, right, y, paint);
  if (bottom != y) paintClipped(s, x, bottom, right, bottom, paint);
  paintClipped(s, x, y + 1, x, bottom - 1, paint);
  if (right != x) paintClipped(s, right, y + 1, right, bottom - 1, paint);
}

}  // namespace

void fillBox(Surface& s, i64 x, i64 y, i64 w, i64 h, Paint paint, bool outlined) {
  if (w <= 0 || h <= 0) return;
  const i64 right = x + w - 1, bottom = y + h - 1;
  if (outlined) paintOutline(s, x, y, right, bottom, paint);
  else fillSolidBox(s, x, y, w, h, paint);
}

void fillCircle(Surface& s, i64 cx, i64 cy, i64 r, Paint paint, bool outlined) {
  if (r <= 0) return;
  const i64 top = std::max<i64>(cy - r, 0), last = std::min<i64>(cy + r - 1, s.height - 1);
  if (top > last) return;
  if (cx + r - 1 < 0 || cx - r > s.width - 1) return;  // every row spans cx-r..cx+r-1 at most
  if (!outlined) {
    if (s.format == PixelFormat::Rgb888)
      fillDisc<std::uint32_t>(s, cx, cy, r, paint);
    else
      fillDisc<std::uint16_t>(s, cx, cy, r, paint);
    return;
  }
  for (i64 py = top; py <= last; ++py) {
    const i64 k = discHalfWidth(cy, r, py);
    if (k < 0) continue;
    const i64 left = cx - k - 1, right = cx + k;
    // A pixel is on the outline when a 4-neighbour lies outside the disc.
    const i64 above = py > cy - r ? discHalfWidth(cy, r, py - 1) : -1;
    const i64 below = py < cy + r - 1 ? discHalfWidth(cy, r, py + 1) : -1;
    const i64 inner = std::min(above, below);  // neighbours' rows cover cx-inner-1..cx+inner
    const i64 innerLeft = std::max(left + 1, cx - inner - 1);
    const i64 innerRight = std::min(right - 1, cx + inner);
    if (inner < 0 || innerLeft > innerRight) {
      span(s, py, left, right, paint);
    } else {
      span(s, py, left, innerLeft - 1, paint);
      span(s, py, innerRight + 1, right, paint);
    }
  }
}

void drawLine(Surface& s, i64 x1, i64 y1, i64 x2, i64 y2, Paint paint, bool includeEnd) {
  const i64 dx = x2 - x1, dy = y2 - y1;
  const i64 ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  const bool xMajor = ax >= ay;
  const i64 steps = xMajor ? ax : ay;           // t runs 0..steps
  const i64 lastT = includeEnd ? steps : steps - 1;
  if (lastT < 0) return;
  // Major coordinate m(t) = m1 + sm*t; minor n(t) = n1 + sn*floor((2t*minor + major) / 2major).
  const i64 m1 = xMajor ? x1 : y1, n1 = xMajor ? y1 : x1;
  const i64 sm = (xMajor ? dx : dy) < 0 ? -1 : 1, sn = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const i64 major = steps, minor = xMajor ? ay : ax;
  const i64 mLimit = (xMajor ? s.width : s.height) - 1;
  const i64 nLimit = (xMajor ? s.height : s.width) - 1;
  // Clip t to the steps whose major coordinate is on the surface.
  i64 t0, t1;
  if (sm > 0) {
    t0 = std::max<i64>(0, -m1);
    t1 = std::min<i64>(lastT, mLimit - m1);
  } else {
    t0 = std::max<i64>(0, m1 - mLimit);
    t1 = std::min<i64>(lastT, m1);
  }
  if (t0 > t1) return;
  if (major == 0) {  // a single point
    if (xMajor) plotPixel(s, x1, y1, paint);
    return;
  }
  const i64 denominator = 2 * major;
  const i128 start = i128(2) * t0 * minor + major;
  i64 n = n1 + sn * static_cast<i64>(start / denominator);
  i64 remainder = static_cast<i64>(start % denominator);
  for (i64 t = t0; t <= t1; ++t) {
    const i64 m = m1 + sm * t;
    if (n >= 0 && n <= nLimit) {
      if (xMajor)
        span(s, n, m, m, paint);
      else
        span(s, m, n, n, paint);
    } else if ((sn > 0 && n > nLimit) || (sn < 0 && n < 0)) {
      break;  // moving away from the surface for good
    }
    remainder += 2 * minor;
    if (remainder >= denominator) {
      remainder -= denominator;
      n += sn;
    }
  }
}

}  // namespace qj
