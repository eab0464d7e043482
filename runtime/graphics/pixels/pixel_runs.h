// Runs of pixels set or inverted, the innermost step of every filled shape. Inline, so
// that a shape of a few pixels (a frame may draw hundreds) costs little more than its
// pixels: the box call itself paints them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "core/surface.h"
#include "graphics/pixels/shapes.h"

namespace qj {

// Sets n pixels from p on, n from 1 to kShortRun<P>: at most two overlapping stores.
template <class P>
inline constexpr std::int64_t kShortRun = 16 / sizeof(P);
[[gnu::always_inline]] inline void setShortRun(std::uint32_t* p, std::int64_t n, std::uint32_t pixel) {
  const std::uint32_t quad[4] = {pixel, pixel, pixel, pixel};
  if (n == 4) {
    std::memcpy(p, quad, sizeof quad);
  } else if (n >= 2) {
    std::memcpy(p, quad, 2 * sizeof pixel);
    std::memcpy(p + n - 2, quad, 2 * sizeof pixel);
  } else {
    *p = pixel;
  }
}
[[gnu::always_inline]] inline void setShortRun(std::uint16_t* p, std::int64_t n, std::uint32_t pixel) {
  const auto value = static_cast<std::uint16_t>(pixel);
  const std::uint16_t eight[8] = {value, value, value, value, value, value, value, value};
  if (n == 8) {
    std::memcpy(p, eight, sizeof eight);
  } else if (n >= 4) {
    std::memcpy(p, eight, 4 * sizeof value);
    std::memcpy(p + n - 4, eight, 4 * sizeof value);
  } else if (n >= 2) {
    std::memcpy(p, eight, 2 * sizeof value);
    std::memcpy(p + n - 2, eight, 2 * sizeof value);
  } else {
    *p = value;
  }
}

// Sets n (at least 1) pixels from p on. Runs are written as 16-byte stores (4 or 8
// pixels), the last one overlapping its neighbour, and shorter ones as two overlapping
// stores, so that the branches do not depend on the run's exact length (a circle's rows
// all differ, a frame may paint hundreds of two-pixel boxes). Long runs go to the C
// library's wide fill, which uses the processor's fast string stores and beats a compiled
// loop there.
[[gnu::always_inline]] inline void setPixels(std::uint32_t* p, std::int64_t n, std::uint32_t pixel) {
  static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));
  if (n > 64) {
    std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(pixel),
                 static_cast<std::size_t>(n));
    return;
  }
  if (n < 4) return setShortRun(p, n, pixel);
  const std::uint32_t quad[4] = {pixel, pixel, pixel, pixel};
  for (std::int64_t i = 0; i < n - 4; i += 4) std::memcpy(p + i, quad, sizeof quad);
  std::memcpy(p + n - 4, quad, sizeof quad);
}
[[gnu::always_inline]] inline void setPixels(std::uint16_t* p, std::int64_t n, std::uint32_t pixel) {
  const auto value = static_cast<std::uint16_t>(pixel);
  if (n > 64) {
    std::fill_n(p, n, value);
    return;
  }
  if (n < 8) return setShortRun(p, n, pixel);
  const std::uint16_t eight[8] = {value, value, value, value, value, value, value, value};
  for (std::int64_t i = 0; i < n - 8; i += 8) std::memcpy(p + i, eight, sizeof eight);
  std::memcpy(p + n - 8, eight, sizeof eight);
}

template <class P>
[[gnu::always_inline]] inline void paintRun(P* p, std::int64_t n, Paint paint) {
  if (paint.invert) {
    const P mask = sizeof(P) == 4 ? P(0xFFFFFF) : P(0xFFFF);
    for (std::int64_t i = 0; i < n; ++i) p[i] ^= mask;
  } else {
    setPixels(p, n, paint.pixel);
  }
}

// Paints the pixels x0..x1 of rows y0..y1, all on the surface.
template <class P>
[[gnu::always_inline]] inline void paintRows(Surface& s, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                                             std::int64_t y1, Paint paint) {
  std::uint8_t* row = s.row(static_cast<int>(y0)) + x0 * std::int64_t(sizeof(P));
  for (std::int64_t y = y0; y <= y1; ++y, row += s.pitch)
    paintRun(reinterpret_cast<P*>(row), x1 - x0 + 1, paint);
}

// Paints the part of the box x0..x1, y0..y1 that lies on the surface. Inline for boxes:
// most are a few pixels, where a call and its set-up would cost more than the pixels.
[[gnu::always_inline]] inline void paintBoxOnSurface(Surface& s, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                                                     std::int64_t y1, Paint paint) {
  x0 = std::max<std::int64_t>(x0, 0);
  y0 = std::max<std::int64_t>(y0, 0);
  x1 = std::min<std::int64_t>(x1, s.width - 1);
  y1 = std::min<std::int64_t>(y1, s.height - 1);
  if (x0 > x1 || y0 > y1) return;
  if (s.format == PixelFormat::Rgb888)
    paintRows<std::uint32_t>(s, x0, y0, x1, y1, paint);
  else
    paintRows<std::uint16_t>(s, x0, y0, x1, y1, paint);
}

// A box of w x h pixels at (x, y), set or inverted, clipped to the surface.
[[gnu::always_inline]] inline void fillSolidBox(Surface& s, std::int64_t x, std::int64_t y, std::int64_t w,
                                                std::int64_t h, Paint paint) {
  if (w <= 0 || h <= 0) return;
  paintBoxOnSurface(s, x, y, x + w - 1, y + h - 1, paint);
}

}  // namespace qj
