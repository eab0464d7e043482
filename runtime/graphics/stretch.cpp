#include "graphics/stretch.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace qj {

namespace {

// The source index under the centre of destination index i, for `length` source pixels
// stretched over `stretched` destination pixels.
inline int nearestIndex(int i, int length, int stretched) {
  return static_cast<int>((2 * std::int64_t(i) + 1) * length / (2 * std::int64_t(stretched)));
}

// A magnification by a whole factor: every source pixel becomes `Factor` alike.
template <class Pixel, int Factor>
void repeatRow(Pixel* __restrict to, const Pixel* __restrict from, int sourceWidth) {
  for (int x = 0; x < sourceWidth; ++x)
    for (int k = 0; k < Factor; ++k) to[x * Factor + k] = from[x];
}

template <class Pixel>
void mapRow(Pixel* __restrict to, const Pixel* __restrict from, const int* __restrict columns, int width) {
  for (int x = 0; x < width; ++x) to[x] = from[columns[x]];
}

template <class Pixel>
void stretchRows(Surface& dest, const PixelRect& to, const Surface& source, const PixelRect& from) {
  const int width = to.width(), height = to.height();
  const int sourceWidth = from.width(), sourceHeight = from.height();
  // Whole factors of 2 and 4 (the usual magnifications) repeat pixels; any other width
  // reads through a table of source columns made once per blit.
  const int factor = width % sourceWidth == 0 ? width / sourceWidth : 0;
  std::vector<int> columns;
  if (factor != 1 && factor != 2 && factor != 4) {
    columns.resize(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) columns[x] = nearestIndex(x, sourceWidth, width);
  }
  const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(Pixel);
  int lastSourceRow = -1;
  const std::uint8_t* lastRow = nullptr;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = dest.row(to.top + y) + static_cast<std::size_t>(to.left) * sizeof(Pixel);
    const int sourceRow = nearestIndex(y, sourceHeight, height);
    // A magnified row repeats the one above it: copied, while it is still in the cache.
    if (sourceRow == lastSourceRow) {
      std::memcpy(row, lastRow, rowBytes);
      continue;
    }
    const Pixel* in = reinterpret_cast<const Pixel*>(source.row(from.top + sourceRow)) + from.left;
    Pixel* out = reinterpret_cast<Pixel*>(row);
    // Every source row of a wide surface starts on a page of its own, where the processor
    // does not fetch ahead by itself: ask for the next one while this one is spread.
    if (sourceRow + 1 < sourceHeight) {
      const std::uint8_t* next = source.row(from.top + sourceRow + 1) + std::size_t(from.left) * sizeof(Pixel);
      for (std::size_t b = 0; b < std::size_t(sourceWidth) * sizeof(Pixel); b += 64) __builtin_prefetch(next + b);
    }
    switch (columns.empty() ? factor : 0) {
      case 1: std::memcpy(out, in, rowBytes); break;
      case 2: repeatRow<Pixel, 2>(out, in, sourceWidth); break;
      case 4: repeatRow<Pixel, 4>(out, in, sourceWidth); break;
      default: mapRow(out, in, columns.data(), width); break;
    }
    lastSourceRow = sourceRow;
    lastRow = row;
  }
}

}  // namespace

bool rectInside(const PixelRect& rect, const Surface& surface) {
  return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
         rect.right <= surface.width && rect.bottom <= surface.height;
}

void stretchSurface(Surface& dest, const PixelRect& to, const Surface& source, const PixelRect& from) {
  if (&dest == &source) {
    // Within one surface the rectangles may overlap: stretch from a copy of the source.
    Surface copy = Surface::make(from.width(), from.height(), source.format);
    for (int y = 0; y < from.height(); ++y)
      std::memcpy(copy.row(y), source.row(from.top + y) + std::size_t(from.left) * source.bytesPerPixel(),
                  std::size_t(from.width()) * source.bytesPerPixel());
    stretchSurface(dest, to, copy, PixelRect{0, 0, from.width(), from.height()});
    return;
  }
  if (dest.format == PixelFormat::Rgb888)
    stretchRows<std::uint32_t>(dest, to, source, from);
  else
    stretchRows<std::uint16_t>(dest, to, source, from);
}

}  // namespace qj
