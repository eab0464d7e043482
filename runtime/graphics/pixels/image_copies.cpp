/*
 * Copies a rectangle between surfaces pixel for pixel, or draws a whole surface scaled to a given
 * size, optionally combining it with the target by NOT-OR. Both paths clip first, then bring the
 * source into the target's format, so the row loops handle one pixel size on both sides. An
 * unscaled plain draw is handed on to the rectangle copy; the remaining draws run a row loop
 * chosen by pixel size.
 */
#include "graphics/pixels/image_copies.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qj {

namespace {

// The source in the target's format: itself when they agree, else a converted copy.
const Surface& inFormat(const Surface& source, PixelFormat format, Surface& converted) {
  if (source.format == format) return source;
  // The converted pixels live in the caller's surface, so the returned reference is good only
  // while that surface exists.
  converted = Surface::make(source.width, source.height, format);
  for (int y = 0; y < source.height; ++y)
    for (int x = 0; x < source.width; ++x) {
      const std::uint32_t pixel = converted.pixelOf(source.colourOf(source.pixelAt(x, y)));
      std::uint8_t* at = converted.row(y) + std::size_t(x) * converted.bytesPerPixel();
      // A 16-bit pixel is narrowed before its bytes are copied, so the result does not depend on
      // the byte order of the 32-bit value.
      if (format == PixelFormat::Rgb888) std::memcpy(at, &pixel, 4);
      else { const auto p16 = static_cast<std::uint16_t>(pixel); std::memcpy(at, &p16, 2); }
    }
  return converted;
}

// NOT(source OR target) over one row; the unused top byte of a 32-bit pixel stays 0.
void notOrRow32(std::uint32_t* dest, const std::uint32_t* source, int count) {
  for (int i = 0; i < count; ++i) dest[i] = ~(source[i] | dest[i]) & 0x00FFFFFFu;
}
void notOrRow16(std::uint16_t* dest, const std::uint16_t* source, int count) {
  // The operands widen to int, so the cast drops the high bits that the inversion sets: 0xF800
  // with 0x001F gives 0x07E0.
  for (int i = 0; i < count; ++i) dest[i] = static_cast<std::uint16_t>(~(source[i] | dest[i]));
}

// `dest` starts at the first visible pixel, while `columns` holds offsets from the start of the
// whole source row.
template <class Pixel>
void scaledRow(Pixel* dest, const Pixel* source, const std::int32_t* columns, int count, bool notOr) {
  if (notOr) {
    for (int i = 0; i < count; ++i) {
      Pixel v = static_cast<Pixel>(~(source[columns[i]] | dest[i]));
      if constexpr (sizeof(Pixel) == 4) v &= 0x00FFFFFFu;
      dest[i] = v;
    }
  } else {
    for (int i = 0; i < count; ++i) dest[i] = source[columns[i]];
  }
}

}  // namespace

void copyRect(Surface& dest, std::int64_t x, std::int64_t y, const Surface& sourceAny,
              std::int64_t sx, std::int64_t sy, std::int64_t w, std::int64_t h) {
  if (dest.empty() || sourceAny.empty() || w <= 0 || h <= 0) return;
  // Clip against the source, then the target, moving both corners together.
  auto clipAxis = [](std::int64_t& d, std::int64_t& s, std::int64_t& len, std::int64_t sLimit,
                     std::int64_t dLimit) {
    // Cutting the front off one side moves the other by the same amount: d = -3, s = 0, len = 10
    // becomes d = 0, s = 3, len = 7. A rectangle wholly outside leaves len at 0 or below, which
    // the check after both axes catches.
    if (s < 0) { d -= s; len += s; s = 0; }
    if (d < 0) { s -= d; len += d; d = 0; }
    len = std::min({len, sLimit - s, dLimit - d});
  };
  clipAxis(x, sx, w, sourceAny.width, dest.width);
  clipAxis(y, sy, h, sourceAny.height, dest.height);
  if (w <= 0 || h <= 0) return;
  Surface converted;
  // Conversion covers the whole source, so it waits until some pixel is known to land.
  const Surface& source = inFormat(sourceAny, dest.format, converted);
  const std::size_t bpp = static_cast<std::size_t>(dest.bytesPerPixel());
  const std::uint8_t* from = source.row(static_cast<int>(sy)) + std::size_t(sx) * bpp;
  std::uint8_t* to = dest.row(static_cast<int>(y)) + std::size_t(x) * bpp;
  const std::size_t bytes = std::size_t(w) * bpp;
  for (std::int64_t r = 0; r < h; ++r, from += source.pitch, to += dest.pitch) std::memmove(to, from, bytes);
}

void drawScaled(Surface& dest, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                const Surface& sourceAny, bool notOr) {
  if (dest.empty() || sourceAny.empty() || w <= 0 || h <= 0) return;
  const std::int64_t left = std::max<std::int64_t>(x, 0), right = std::min<std::int64_t>(x + w, dest.width);
  const std::int64_t top = std::max<std::int64_t>(y, 0), bottom = std::min<std::int64_t>(y + h, dest.height);
  if (left >= right || top >= bottom) return;
  Surface converted;
  const Surface& source = inFormat(sourceAny, dest.format, converted);
  const int count = static_cast<int>(right - left);
  const std::size_t bpp = static_cast<std::size_t>(dest.bytesPerPixel());
  // Compares the requested size, not the clipped one, so a partly hidden unscaled draw still
  // counts.
  const bool oneToOne = w == source.width && h == source.height;

  if (oneToOne && !notOr) {
    copyRect(dest, left, top, source, left - x, top - y, right - left, bottom - top);
    return;
  }
  if (oneToOne) {
    const std::uint8_t* from = source.row(static_cast<int>(top - y)) + std::size_t(left - x) * bpp;
    std::uint8_t* to = dest.row(static_cast<int>(top)) + std::size_t(left) * bpp;
    for (std::int64_t r = top; r < bottom; ++r, from += source.pitch, to += dest.pitch) {
      if (bpp == 4)
        notOrRow32(reinterpret_cast<std::uint32_t*>(to), reinterpret_cast<const std::uint32_t*>(from), count);
      else
        notOrRow16(reinterpret_cast<std::uint16_t*>(to), reinterpret_cast<const std::uint16_t*>(from), count);
    }
    return;
  }
  // Nearest neighbour: the source column of every visible target column, once.
  std::vector<std::int32_t> columns(static_cast<std::size_t>(count));
  // Counting from x rather than from the clipped edge keeps the scaling unchanged when the left
  // side is cut off. Four source columns on ten target columns give 0 0 0 1 1 2 2 2 3 3. This
  // samples at the pixel's left edge, unlike StretchSteps, which samples at its centre and takes
  // column 1 for the third pixel.
  for (int i = 0; i < count; ++i)
    columns[std::size_t(i)] = static_cast<std::int32_t>((left + i - x) * source.width / w);
  std::uint8_t* to = dest.row(static_cast<int>(top)) + std::size_t(left) * bpp;
  for (std::int64_t r = top; r < bottom; ++r, to += dest.pitch) {
    // The division truncates, so enlarging reads a source row repeatedly and shrinking skips some.
    const std::uint8_t* from = source.row(static_cast<int>((r - y) * source.height / h));
    if (bpp == 4)
      scaledRow(reinterpret_cast<std::uint32_t*>(to), reinterpret_cast<const std::uint32_t*>(from),
                columns.data(), count, notOr);
    else
      scaledRow(reinterpret_cast<std::uint16_t*>(to), reinterpret_cast<const std::uint16_t*>(from),
                columns.data(), count, notOr);
  }
}

}  // namespace qj
