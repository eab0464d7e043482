#include "device/sdl/frame_scaler.h"

#include <algorithm>
#include <cstring>

#include "core/multiversion.h"

namespace qj {

namespace {

// The nearest source index for target index i of a picture `span` wide showing `count`.
inline int nearestSource(int i, int count, int span) {
  return static_cast<int>((2 * static_cast<std::int64_t>(i) + 1) * count / (2 * static_cast<std::int64_t>(span)));
}

// 5-6-5 to 8-8-8 with the low bits copied from the high ones, as rgbOfPixel does.
inline std::uint32_t rgb888From565(std::uint32_t p) {
  const std::uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
  return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

inline std::uint16_t rgb565From888(std::uint32_t p) {
  return static_cast<std::uint16_t>(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
}

// The row loops, built for AVX2 too (its gathers pick the columns eight at a time) and
// used where the processor has it.
QJ_MULTIVERSION
void widenRow(const std::uint16_t* __restrict from, std::uint32_t* __restrict to, int count) {
  for (int x = 0; x < count; ++x) to[x] = rgb888From565(from[x]);
}

QJ_MULTIVERSION
void pickColumns(const std::uint32_t* __restrict from, const std::int32_t* __restrict columns,
                 std::uint32_t* __restrict to, int count) {
  for (int i = 0; i < count; ++i) to[i] = from[columns[i]];
}

}  // namespace

PictureRect fitPicture(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) return {};
  PictureRect r;
  // Compare the aspects exactly, in integers.
  if (static_cast<std::int64_t>(targetWidth) * sourceHeight <= static_cast<std::int64_t>(targetHeight) * sourceWidth) {
    r.width = targetWidth;
    r.height = static_cast<int>(static_cast<std::int64_t>(sourceHeight) * targetWidth / sourceWidth);
  } else {
    r.height = targetHeight;
    r.width = static_cast<int>(static_cast<std::int64_t>(sourceWidth) * targetHeight / sourceHeight);
  }
  r.width = std::max(r.width, 1);
  r.height = std::max(r.height, 1);
  r.x = (targetWidth - r.width) / 2;
  r.y = (targetHeight - r.height) / 2;
  return r;
}

void FrameScaler::prepareColumns(int sourceWidth, PictureRect picture, int firstColumn, int columns) {
  const int key[4] = {sourceWidth, picture.x, picture.width, firstColumn};
  if (std::equal(key, key + 4, columnsFor_) && static_cast<int>(columns_.size()) == columns) return;
  std::copy(key, key + 4, columnsFor_);
  columns_.resize(static_cast<std::size_t>(columns));
  for (int i = 0; i < columns; ++i)
    columns_[static_cast<std::size_t>(i)] = nearestSource(firstColumn + i - picture.x, sourceWidth, picture.width);
}

void FrameScaler::scale(const Surface& source, const PixelTarget& target, PictureRect picture) {
  if (source.empty() || picture.width <= 0 || picture.height <= 0) return;
  // Clip once: the target columns and rows the picture covers.
  const int x0 = std::max(picture.x, 0), x1 = std::min(picture.x + picture.width, target.width);
  const int y0 = std::max(picture.y, 0), y1 = std::min(picture.y + picture.height, target.height);
  if (x0 >= x1 || y0 >= y1) return;
  const int columns = x1 - x0;
  const bool oneToOne = picture.width == source.width;
  if (!oneToOne) prepareColumns(source.width, picture, x0, columns);
  const int firstSourceColumn = x0 - picture.x;  // for a picture shown 1:1
  const bool to32 = target.format == PixelFormat::Rgb888;
  const int targetBytes = to32 ? 4 : 2;
  const std::size_t rowBytes = static_cast<std::size_t>(columns) * targetBytes;
  if (source.format == PixelFormat::Rgb565 && to32) convertedRow_.resize(static_cast<std::size_t>(source.width));

  int previousSourceRow = -1;
  std::uint8_t* previousRow = nullptr;
  std::uint8_t* out = target.pixels + static_cast<std::size_t>(y0) * target.pitch + static_cast<std::size_t>(x0) * targetBytes;
  for (int y = y0; y < y1; ++y, out += target.pitch) {
    const int sy = source.height == picture.height ? y - picture.y : nearestSource(y - picture.y, source.height, picture.height);
    // A row that shows the same source row as the one above is a copy of it.
    if (sy == previousSourceRow) {
      std::memcpy(out, previousRow, rowBytes);
      continue;
    }
    previousSourceRow = sy;
    previousRow = out;
    const std::uint8_t* in = source.row(sy);
    // Each pass reads the source row and writes the target row once.
    if (source.format == PixelFormat::Rgb888 && to32) {
      const auto* s = reinterpret_cast<const std::uint32_t*>(in);
      auto* d = reinterpret_cast<std::uint32_t*>(out);
      if (oneToOne) {
        std::memcpy(d, s + firstSourceColumn, rowBytes);
      } else {
        pickColumns(s, columns_.data(), d, columns);
      }
    } else if (source.format == PixelFormat::Rgb565 && to32) {
      const auto* s = reinterpret_cast<const std::uint16_t*>(in);
      auto* d = reinterpret_cast<std::uint32_t*>(out);
      if (oneToOne) {
        widenRow(s + firstSourceColumn, d, columns);
      } else {
        // Widen the source row first (its pixels once each), then pick from it.
        widenRow(s, convertedRow_.data(), source.width);
        pickColumns(convertedRow_.data(), columns_.data(), d, columns);
      }
    } else if (source.format == PixelFormat::Rgb565) {  // 16 to 16 bits
      const auto* s = reinterpret_cast<const std::uint16_t*>(in);
      auto* d = reinterpret_cast<std::uint16_t*>(out);
      if (oneToOne) {
        std::memcpy(d, s + firstSourceColumn, rowBytes);
      } else {
        const std::int32_t* map = columns_.data();
        for (int i = 0; i < columns; ++i) d[i] = s[map[i]];
      }
    } else {  // 32 to 16 bits: a display deeper than 16 bits is the usual case, not this
      const auto* s = reinterpret_cast<const std::uint32_t*>(in);
      auto* d = reinterpret_cast<std::uint16_t*>(out);
      for (int i = 0; i < columns; ++i) d[i] = rgb565From888(s[oneToOne ? firstSourceColumn + i : columns_[static_cast<std::size_t>(i)]]);
    }
  }
}

void FrameScaler::paintBars(const PixelTarget& target, PictureRect picture) {
  const int bytes = target.format == PixelFormat::Rgb888 ? 4 : 2;
  const int x0 = std::clamp(picture.x, 0, target.width), x1 = std::clamp(picture.x + picture.width, 0, target.width);
  const int y0 = std::clamp(picture.y, 0, target.height), y1 = std::clamp(picture.y + picture.height, 0, target.height);
  for (int y = 0; y < target.height; ++y) {
    std::uint8_t* row = target.pixels + static_cast<std::size_t>(y) * target.pitch;
    if (y < y0 || y >= y1 || x0 >= x1) {
      std::memset(row, 0, static_cast<std::size_t>(target.width) * bytes);
      continue;
    }
    std::memset(row, 0, static_cast<std::size_t>(x0) * bytes);
    std::memset(row + static_cast<std::size_t>(x1) * bytes, 0, static_cast<std::size_t>(target.width - x1) * bytes);
  }
}

}  // namespace qj
