/*
 * Draws points, boxes, circles and lines, and copies one surface onto another. The shapes work out
 * which pixels they cover in 64-bit coordinates and hand them over as horizontal spans; `span`
 * picks the pixel size from the format, and `paintSpan` clips and then fills or inverts. Since
 * inverting a pixel twice restores it, a shape must not paint any pixel twice. copySurface clips
 * its rectangle itself, because copyRows does no checks.
 */
#include "graphics/raster.h"

#include <algorithm>
#include <cmath>

namespace qj {

namespace {

using i64 = std::int64_t;
using i128 = __int128;

// P must match the surface's pixel size, and y must already be clipped, as it is narrowed to int.
template <class P>
P* rowOf(Surface& s, i64 y) {
  return reinterpret_cast<P*>(s.row(static_cast<int>(y)));
}

template <class P>
void paintSpan(Surface& s, i64 y, i64 x0, i64 x1, Paint paint) {
  // Both ends are inclusive, and a span that is empty after clipping draws nothing.
  x0 = std::max<i64>(x0, 0);
  x1 = std::min<i64>(x1, s.width - 1);
  if (y < 0 || y >= s.height || x0 > x1) return;
  P* p = rowOf<P>(s, y) + x0;
  const i64 n = x1 - x0 + 1;
  if (paint.invert) {
    // In 32-bit pixels the mask leaves the top byte alone: 0xFF8000 becomes 0x007FFF.
    const P mask = sizeof(P) == 4 ? P(0xFFFFFF) : P(0xFFFF);
    for (i64 i = 0; i < n; ++i) p[i] ^= mask;
  } else {
    std::fill_n(p, n, static_cast<P>(paint.pixel));
  }
}

void span(Surface& s, i64 y, i64 x0, i64 x1, Paint paint) {
  if (s.format == PixelFormat::Rgb888)
    paintSpan<std::uint32_t>(s, y, x0, x1, paint);
  else
    paintSpan<std::uint16_t>(s, y, x0, x1, paint);
}

// Row `py` of a disc of radius r centred on the pixel corner (cx, cy) covers pixels
// whose centres lie within r: returns the half-width k, the row spanning cx-k-1..cx+k,
// or -1 when the row is outside the disc.
i64 discHalfWidth(i64 cy, i64 r, i64 py) {
  // Distances are doubled to keep pixel centres whole: the test is (2k + 1)^2 + a^2 <= (2r)^2.
  // With r = 2 and py = cy, a is 1, room 15, root 3 and k 1, so the row has four pixels. 128 bits
  // hold the squares of large radii.
  const i128 a = i128(2) * (py - cy) + 1;
  const i128 room = i128(4) * r * r - a * a;
  if (room < 1) return -1;
  // Largest k with (2k + 1)^2 <= room.
  i64 root = static_cast<i64>(std::sqrt(static_cast<long double>(room)));
  while (i128(root) * root > room) --root;
  while (i128(root + 1) * (root + 1) <= room) ++root;
  // The loops above have corrected the floating-point estimate to the exact integer root; an even
  // root rounds down, so 2 gives k = 0.
  return (root - 1) / 2;
}

template <class P>
void copyRows(Surface& dest, const Surface& src, i64 sx, i64 sy, i64 dx, i64 dy, i64 w, i64 h,
              bool keyed, std::uint32_t keyPixel) {
  // The key is compared with whole stored pixels, so it must be in the surface's pixel form, not a
  // colour.
  const P key = static_cast<P>(keyPixel);
  for (i64 row = 0; row < h; ++row) {
    const P* from = reinterpret_cast<const P*>(src.row(static_cast<int>(sy + row))) + sx;
    P* to = reinterpret_cast<P*>(dest.row(static_cast<int>(dy + row))) + dx;
    if (!keyed) {
      std::copy_n(from, w, to);
      continue;
    }
    for (i64 i = 0; i < w; ++i) {
      const P v = from[i];
      to[i] = v == key ? to[i] : v;
    }
  }
}

}  // namespace

void plotPixel(Surface& s, i64 x, i64 y, Paint paint) { span(s, y, x, x, paint); }

void fillSurface(Surface& s, std::uint32_t pixel) {
  for (int y = 0; y < s.height; ++y) span(s, y, 0, s.width - 1, Paint{pixel, false});
}

void fillBox(Surface& s, i64 x, i64 y, i64 w, i64 h, Paint paint, bool outlined) {
  if (w <= 0 || h <= 0) return;
  const i64 right = x + w - 1, bottom = y + h - 1;
  const i64 top = std::max<i64>(y, 0), last = std::min<i64>(bottom, s.height - 1);
  for (i64 row = top; row <= last; ++row) {
    // Compared with the unclipped edges, so a box cut off by the surface gets no outline along the
    // cut.
    if (!outlined || row == y || row == bottom) {
      span(s, row, x, right, paint);
    } else {
      span(s, row, x, x, paint);
      // In a box one pixel wide both sides are the same pixel, and a second inversion would undo
      // the first.
      if (right != x) span(s, row, right, right, paint);
    }
  }
}

void fillCircle(Surface& s, i64 cx, i64 cy, i64 r, Paint paint, bool outlined) {
  if (r <= 0) return;
  const i64 top = std::max<i64>(cy - r, 0), last = std::min<i64>(cy + r - 1, s.height - 1);
  for (i64 py = top; py <= last; ++py) {
    const i64 k = discHalfWidth(cy, r, py);
    if (k < 0) continue;
    const i64 left = cx - k - 1, right = cx + k;
    if (!outlined) {
      span(s, py, left, right, paint);
      continue;
    }
    // A pixel is on the outline when a 4-neighbour lies outside the disc.
    const i64 above = py > cy - r ? discHalfWidth(cy, r, py - 1) : -1;
    const i64 below = py < cy + r - 1 ? discHalfWidth(cy, r, py + 1) : -1;
    const i64 inner = std::min(above, below);  // neighbours' rows cover cx-inner-1..cx+inner
    // The row's two end pixels are on the outline whatever the neighbouring rows hold. With r = 2
    // and py = cy - 1 the row is cx-2..cx+1 and inner is 0, which leaves cx-1..cx hollow.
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
  // Without its end, a line of a single point has lastT = -1 and draws nothing.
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
  // Must come before the divisions below, whose denominator would be zero.
  if (major == 0) {  // a single point
    if (xMajor) plotPixel(s, x1, y1, paint);
    return;
  }
  const i64 denominator = 2 * major;
  // Starts the error term at t0 as if the earlier steps had been walked, so clipping does not
  // shift the line. From (-2, 0) to (4, 3), t0 is 2 and start 18; over 12 that gives n = 1 and
  // remainder 6.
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
    // minor never exceeds major, so one subtraction is enough to bring the remainder back below
    // the denominator.
    remainder += 2 * minor;
    if (remainder >= denominator) {
      remainder -= denominator;
      n += sn;
    }
  }
}

void copySurface(Surface& dest, const Surface& src, i64 x, i64 y, bool keyed,
                 std::uint32_t keyPixel) {
  const i64 dx0 = std::max<i64>(x, 0), dy0 = std::max<i64>(y, 0);
  const i64 dx1 = std::min<i64>(x + src.width, dest.width);
  const i64 dy1 = std::min<i64>(y + src.height, dest.height);
  if (dx0 >= dx1 || dy0 >= dy1) return;
  // The source offset is what was clipped at the left and top: x = -3 starts at source column 3.
  const i64 w = dx1 - dx0, h = dy1 - dy0, sx = dx0 - x, sy = dy0 - y;
  if (dest.format == src.format) {
    if (dest.format == PixelFormat::Rgb888)
      copyRows<std::uint32_t>(dest, src, sx, sy, dx0, dy0, w, h, keyed, keyPixel);
    else
      copyRows<std::uint16_t>(dest, src, sx, sy, dx0, dy0, w, h, keyed, keyPixel);
    return;
  }
  // Formats differ only when a surface outlived a screen of another depth.
  for (i64 row = 0; row < h; ++row)
    for (i64 i = 0; i < w; ++i) {
      // keyPixel is in the source's format, so it is tested before the pixel is converted through
      // its colour.
      const std::uint32_t v = src.pixelAt(static_cast<int>(sx + i), static_cast<int>(sy + row));
      if (keyed && v == keyPixel) continue;
      plotPixel(dest, dx0 + i, dy0 + row, Paint{dest.pixelOf(src.colourOf(v)), false});
    }
}

}  // namespace qj
