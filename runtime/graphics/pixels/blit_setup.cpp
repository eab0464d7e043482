// Clipping a blit once into its record, and the whole-surface copy built on it.
#include <algorithm>

#include "graphics/pixels/blit.h"
#include "graphics/pixels/shapes.h"

namespace qj {

namespace {

using i64 = std::int64_t;
using i128 = __int128;

// ceil(a / b) for b > 0.
i128 ceilDiv(i128 a, i128 b) { return a >= 0 ? (a + b - 1) / b : -(-a / b); }

BlitRecord recordFor(Surface& dest, i64 dx, i64 dy, const Surface& source, i64 sx, i64 sy,
                     i64 w, i64 h, BlitMode mode) {
  BlitRecord r;
  r.mode = mode;
  r.pixelBytes = source.bytesPerPixel();
  r.source = source.row(static_cast<int>(sy)) + sx * r.pixelBytes;
  r.dest = dest.row(static_cast<int>(dy)) + dx * r.pixelBytes;
  r.sourcePitch = source.pitch;
  r.destPitch = dest.pitch;
  r.width = static_cast<int>(w);
  r.height = static_cast<int>(h);
  r.sourceX = static_cast<int>(sx);
  r.sourceY = static_cast<int>(sy);
  return r;
}

// The destination pixels d of 0..m-1 that land on 0..destLength-1 from `at`, and whose
// source pixel floor((2d + 1) n / 2m) lands on 0..sourceLength-1 from `from`; the steps
// start at the first of them. False when there are none.
bool clipStretchAxis(i64 at, i64 m, i64 destLength, i64 from, i64 n, i64 sourceLength,
                     i64& first, i64& count, i64& sourceFirst, StretchSteps& steps) {
  if (m <= 0 || n <= 0) return false;
  i128 d0 = std::max<i128>(0, -i128(at));
  i128 d1 = std::min<i128>(m, i128(destLength) - at) - 1;
  // s(d) >= L  <=>  d >= ceil((2Lm - n) / 2n), with L = -from the lowest source pixel on
  // the surface; s(d) <= U  <=>  d <= ceil((2(U + 1)m - n) / 2n) - 1, U the highest.
  const i128 lowest = -i128(from), highest = i128(sourceLength) - 1 - from;
  if (lowest > 0) d0 = std::max(d0, ceilDiv(2 * lowest * m - n, 2 * i128(n)));
  d1 = std::min(d1, ceilDiv(2 * (highest + 1) * m - n, 2 * i128(n)) - 1);
  if (d0 > d1) return false;
  const i128 numerator = (2 * d0 + 1) * n, denominator = 2 * i128(m);
  first = static_cast<i64>(d0);
  count = static_cast<i64>(d1 - d0 + 1);
  sourceFirst = static_cast<i64>(from + numerator / denominator);
  steps.whole = n / m;
  steps.part = 2 * (n % m);
  steps.denominator = 2 * m;
  steps.remainder = static_cast<i64>(numerator % denominator);
  return true;
}

// The part of the source rectangle fx, fy, fw x fh that lies on the source, placed with
// the rectangle's top-left at (x, y) and clipped to the destination. Plain numbers in, so
// that a whole-source blit (a sprite, hundreds a frame) builds no rectangle to pass.
BlitRecord placeBlitPart(Surface& dest, i64 x, i64 y, const Surface& source, i64 fx, i64 fy, i64 fw,
                         i64 fh, BlitMode mode) {
  if (dest.format != source.format || fw <= 0 || fh <= 0) return BlitRecord();
  // The part of the rectangle on the source, then the part of that on the destination.
  const i64 fx0 = std::max<i64>(fx, 0), fy0 = std::max<i64>(fy, 0);
  const i64 fx1 = std::min<i64>(fx + fw, source.width);
  const i64 fy1 = std::min<i64>(fy + fh, source.height);
  x += fx0 - fx;
  y += fy0 - fy;
  const i64 dx0 = std::max<i64>(x, 0), dy0 = std::max<i64>(y, 0);
  const i64 dx1 = std::min<i64>(x + (fx1 - fx0), dest.width);
  const i64 dy1 = std::min<i64>(y + (fy1 - fy0), dest.height);
  if (dx0 >= dx1 || dy0 >= dy1) return BlitRecord();
  return recordFor(dest, dx0, dy0, source, fx0 + dx0 - x, fy0 + dy0 - y, dx1 - dx0, dy1 - dy0,
                   mode);
}

}  // namespace

BlitRecord placeBlit(Surface& dest, i64 x, i64 y, const Surface& source, BlitRect from,
                     BlitMode mode) {
  return placeBlitPart(dest, x, y, source, from.x, from.y, from.width, from.height, mode);
}

BlitRecord placeBlit(Surface& dest, i64 x, i64 y, const Surface& source, BlitMode mode) {
  return placeBlitPart(dest, x, y, source, 0, 0, source.width, source.height, mode);
}

BlitRecord placeStretch(Surface& dest, BlitRect to, const Surface& source, BlitRect from) {
  if (dest.format != source.format) return BlitRecord();
  StretchSteps sx, sy;
  i64 dx, w, fx, dy, h, fy;
  if (!clipStretchAxis(to.x, to.width, dest.width, from.x, from.width, source.width, dx, w, fx,
                       sx) ||
      !clipStretchAxis(to.y, to.height, dest.height, from.y, from.height, source.height, dy, h,
                       fy, sy))
    return BlitRecord();
  BlitRecord r = recordFor(dest, to.x + dx, to.y + dy, source, fx, fy, w, h, BlitMode::Stretch);
  r.stretchX = sx;
  r.stretchY = sy;
  return r;
}

void copySurface(Surface& dest, const Surface& src, i64 x, i64 y, bool keyed,
                 std::uint32_t keyPixel, const KeyRuns* runs) {
  if (dest.format == src.format) {
    BlitRecord blit = placeBlit(dest, x, y, src, keyed ? BlitMode::Keyed : BlitMode::Copy);
    blit.key = keyPixel;
    blit.keyRuns = runs;
    runBlit(blit);
    return;
  }
  // Formats differ only when a surface outlived a screen of another depth.
  const i64 dx0 = std::max<i64>(x, 0), dy0 = std::max<i64>(y, 0);
  const i64 dx1 = std::min<i64>(x + src.width, dest.width);
  const i64 dy1 = std::min<i64>(y + src.height, dest.height);
  for (i64 dy = dy0; dy < dy1; ++dy)
    for (i64 dx = dx0; dx < dx1; ++dx) {
      const std::uint32_t v = src.pixelAt(static_cast<int>(dx - x), static_cast<int>(dy - y));
      if (keyed && v == keyPixel) continue;
      plotPixel(dest, dx, dy, Paint{dest.pixelOf(src.colourOf(v)), false});
    }
}

}  // namespace qj
