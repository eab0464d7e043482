#include "device/common/frame_scaler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/multiversion.h"
#include "core/rgb565.h"

namespace qj {

namespace {

// The nearest source index for target index i of a picture `span` wide showing `count`.
inline int nearestSource(int i, int count, int span) {
  return static_cast<int>((2 * static_cast<std::int64_t>(i) + 1) * count / (2 * static_cast<std::int64_t>(span)));
}

// The row loops, built for AVX2 too where the processor has it.

// Any scale: one look-up per target pixel.
QJ_MULTIVERSION void pickColumns(const std::uint32_t* __restrict from, const std::int32_t* __restrict columns,
                                 std::uint32_t* __restrict to, int count) {
  for (int i = 0; i < count; ++i) to[i] = from[columns[i]];
}

// A picture at least as wide as its source: eight target pixels in a row come from eight
// source pixels in a row at most (the column steps by 0 or 1), so each block of eight is
// one load and one shuffle, by offsets worked out once per layout, instead of eight
// look-ups.
using EightPixels = std::uint32_t __attribute__((vector_size(32)));
using EightLanes = std::int32_t __attribute__((vector_size(32)));

QJ_MULTIVERSION void spreadColumns(const std::uint32_t* __restrict from, const std::int32_t* __restrict firsts,
                                   const std::int32_t* __restrict lanes, int blocks, std::uint32_t* __restrict to) {
  for (int b = 0; b < blocks; ++b, lanes += 8, to += 8) {
    EightPixels pixels;
    EightLanes offsets;
    std::memcpy(&pixels, from + firsts[b], sizeof pixels);
    std::memcpy(&offsets, lanes, sizeof offsets);
#if defined(__clang__)
    // (Clang shuffles by constant lanes only: it gets the eight look-ups.)
    EightPixels picked;
    for (int i = 0; i < 8; ++i) picked[i] = pixels[offsets[i] & 7];
    pixels = picked;
#else
    pixels = __builtin_shuffle(pixels, offsets);
#endif
    std::memcpy(to, &pixels, sizeof pixels);
  }
}

// Writes a finished row into the window system's image with stores that bypass the
// cache: the X server reads that image next, from another core, and an ordinary store to
// a line it has just read waits for the line first, which made the write cost several
// memcpys of the frame. finishRows() orders the stores before the image is handed over.
void streamRow(std::uint8_t* __restrict to, const std::uint8_t* __restrict from, std::size_t bytes) {
#if defined(__SSE2__)
  const std::size_t head = std::min(bytes, (16 - reinterpret_cast<std::uintptr_t>(to) % 16) % 16);
  std::memcpy(to, from, head);
  to += head, from += head, bytes -= head;
  for (; bytes >= 64; to += 64, from += 64, bytes -= 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
    _mm_stream_si128(reinterpret_cast<__m128i*>(to), a);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + 16), b);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + 32), c);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + 48), d);
  }
  for (; bytes >= 16; to += 16, from += 16, bytes -= 16)
    _mm_stream_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
#endif
  std::memcpy(to, from, bytes);
}

void finishRows() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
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

std::vector<RowRun> rowRuns(int sourceHeight, int pictureHeight) {
  std::vector<RowRun> runs;
  if (sourceHeight <= 0 || pictureHeight <= 0) return runs;
  for (int y = 0; y < pictureHeight; ++y) {
    const int sy = nearestSource(y, sourceHeight, pictureHeight);
    if (!runs.empty() && sy == runs.back().sourceRow + runs.back().rows) ++runs.back().rows;
    else runs.push_back({sy, y, 1});
  }
  return runs;
}

void FrameScaler::prepareColumns(int sourceWidth, PictureRect part, int frameWidth, PictureRect picture,
                                 int firstColumn, int columns) {
  const int key[7] = {sourceWidth, part.x, part.width, frameWidth, picture.x, picture.width, firstColumn};
  if (std::equal(key, key + 7, columnsFor_) && static_cast<int>(columns_.size()) == columns) return;
  std::copy(key, key + 7, columnsFor_);
  columns_.resize(static_cast<std::size_t>(columns));
  for (int i = 0; i < columns; ++i) {
    const int frameColumn = nearestSource(firstColumn + i - picture.x, frameWidth, picture.width);
    columns_[static_cast<std::size_t>(i)] = part.x + nearestSource(frameColumn, part.width, frameWidth);
  }
  // The blocks of eight whose loads stay inside the source row; the rest are looked up.
  // Only where each step widens (the column then steps by 0 or 1).
  blockFirsts_.clear();
  blockLanes_.clear();
  if (picture.width < frameWidth || frameWidth < part.width) return;
  for (int i = 0; i + 8 <= columns && columns_[static_cast<std::size_t>(i)] + 8 <= sourceWidth; i += 8) {
    const std::int32_t first = columns_[static_cast<std::size_t>(i)];
    blockFirsts_.push_back(first);
    for (int k = 0; k < 8; ++k) blockLanes_.push_back(columns_[static_cast<std::size_t>(i + k)] - first);
  }
}

void FrameScaler::pickRow(const std::uint32_t* from, std::uint32_t* to, int count) const {
  const int blocks = static_cast<int>(blockFirsts_.size());
  spreadColumns(from, blockFirsts_.data(), blockLanes_.data(), blocks, to);
  pickColumns(from, columns_.data() + 8 * blocks, to + 8 * blocks, count - 8 * blocks);
}

void FrameScaler::scale(const Surface& source, const PixelTarget& target, PictureRect picture) {
  scaleStretched(source, PictureRect{0, 0, source.width, source.height}, source.width, source.height, target,
                 picture);
}

void FrameScaler::scaleStretched(const Surface& source, PictureRect part, int frameWidth, int frameHeight,
                                 const PixelTarget& target, PictureRect picture) {
  if (source.empty() || picture.width <= 0 || picture.height <= 0 || part.width <= 0 || part.height <= 0 ||
      frameWidth <= 0 || frameHeight <= 0)
    return;
  // Clip once: the target columns and rows the picture covers.
  const int x0 = std::max(picture.x, 0), x1 = std::min(picture.x + picture.width, target.width);
  const int y0 = std::max(picture.y, 0), y1 = std::min(picture.y + picture.height, target.height);
  if (x0 >= x1 || y0 >= y1) return;
  const int columns = x1 - x0;
  const bool oneToOne = picture.width == frameWidth && part.width == frameWidth;
  if (!oneToOne) prepareColumns(source.width, part, frameWidth, picture, x0, columns);
  const int firstSourceColumn = part.x + x0 - picture.x;  // for a picture shown 1:1
  const bool to32 = target.format == PixelFormat::Rgb888;
  const std::size_t rowBytes = static_cast<std::size_t>(columns) * (to32 ? 4 : 2);
  row_.resize(static_cast<std::size_t>(columns));
  if (source.format == PixelFormat::Rgb565 && to32 && !oneToOne)
    convertedRow_.resize(static_cast<std::size_t>(source.width));
  const std::int32_t* map = columns_.data();

  // Each source row shown is made once, in target pixels (in a small row buffer that stays
  // in the cache, unless the source row is that already), and then streamed to every
  // target row that shows it.
  int previousSourceRow = -1;
  const std::uint8_t* shown = nullptr;
  std::uint8_t* out = target.pixels + static_cast<std::size_t>(y0) * target.pitch +
                      static_cast<std::size_t>(x0) * (to32 ? 4 : 2);
  for (int y = y0; y < y1; ++y, out += target.pitch) {
    const int frameRow = frameHeight == picture.height ? y - picture.y : nearestSource(y - picture.y, frameHeight, picture.height);
    const int sy = part.height == frameHeight ? part.y + frameRow : part.y + nearestSource(frameRow, part.height, frameHeight);
    if (sy != previousSourceRow) {
      previousSourceRow = sy;
      const std::uint8_t* in = source.row(sy);
      auto* made = row_.data();
      shown = reinterpret_cast<const std::uint8_t*>(made);
      if (source.format == PixelFormat::Rgb888 && to32) {
        const auto* s = reinterpret_cast<const std::uint32_t*>(in);
        if (oneToOne) shown = reinterpret_cast<const std::uint8_t*>(s + firstSourceColumn);
        else pickRow(s, made, columns);
      } else if (source.format == PixelFormat::Rgb565 && to32) {
        const auto* s = reinterpret_cast<const std::uint16_t*>(in);
        if (oneToOne) {
          rgb888RowFrom565(s + firstSourceColumn, made, columns);
        } else {
          // Widen the source row first (its pixels once each), then pick from it.
          std::uint32_t* wide = convertedRow_.data();
          rgb888RowFrom565(s, wide, source.width);
          pickRow(wide, made, columns);
        }
      } else if (source.format == PixelFormat::Rgb565) {  // 16 to 16 bits
        const auto* s = reinterpret_cast<const std::uint16_t*>(in);
        auto* d = reinterpret_cast<std::uint16_t*>(made);
        if (oneToOne) shown = reinterpret_cast<const std::uint8_t*>(s + firstSourceColumn);
        else for (int i = 0; i < columns; ++i) d[i] = s[map[i]];
      } else {  // 32 to 16 bits: a display deeper than 16 bits is the usual case, not this
        const auto* s = reinterpret_cast<const std::uint32_t*>(in);
        auto* d = reinterpret_cast<std::uint16_t*>(made);
        for (int i = 0; i < columns; ++i) d[i] = rgb565From888(s[oneToOne ? firstSourceColumn + i : map[i]]);
      }
    }
    streamRow(out, shown, rowBytes);
  }
  finishRows();
}

bool FrameScaler::unscaleRows(const PixelTarget& rows, Surface& frame) {
  if (frame.empty() || rows.format != frame.format || rows.width < frame.width || rows.height != frame.height)
    return false;
  // The first picture column that shows each frame column.
  std::vector<std::int32_t> pictureColumn(static_cast<std::size_t>(frame.width), -1);
  for (int c = 0; c < rows.width; ++c) {
    std::int32_t& first = pictureColumn[static_cast<std::size_t>(nearestSource(c, frame.width, rows.width))];
    if (first < 0) first = c;
  }
  for (int y = 0; y < frame.height; ++y) {
    const std::uint8_t* from = rows.pixels + static_cast<std::size_t>(y) * rows.pitch;
    if (frame.format == PixelFormat::Rgb888) {
      const auto* s = reinterpret_cast<const std::uint32_t*>(from);
      auto* d = reinterpret_cast<std::uint32_t*>(frame.row(y));
      for (int x = 0; x < frame.width; ++x) d[x] = s[pictureColumn[static_cast<std::size_t>(x)]];
    } else {
      const auto* s = reinterpret_cast<const std::uint16_t*>(from);
      auto* d = reinterpret_cast<std::uint16_t*>(frame.row(y));
      for (int x = 0; x < frame.width; ++x) d[x] = s[pictureColumn[static_cast<std::size_t>(x)]];
    }
  }
  return true;
}

void FrameScaler::paintBars(const PixelTarget& target, PictureRect picture, std::uint32_t pixel) {
  const int x0 = std::clamp(picture.x, 0, target.width), x1 = std::clamp(picture.x + picture.width, 0, target.width);
  const int y0 = std::clamp(picture.y, 0, target.height), y1 = std::clamp(picture.y + picture.height, 0, target.height);
  auto fill = [&](std::uint8_t* row, int from, int to) {
    if (target.format == PixelFormat::Rgb888)
      std::fill(reinterpret_cast<std::uint32_t*>(row) + from, reinterpret_cast<std::uint32_t*>(row) + to, pixel);
    else
      std::fill(reinterpret_cast<std::uint16_t*>(row) + from, reinterpret_cast<std::uint16_t*>(row) + to,
                static_cast<std::uint16_t>(pixel));
  };
  for (int y = 0; y < target.height; ++y) {
    std::uint8_t* row = target.pixels + static_cast<std::size_t>(y) * target.pitch;
    if (y < y0 || y >= y1 || x0 >= x1) {
      fill(row, 0, target.width);
      continue;
    }
    fill(row, 0, x0);
    fill(row, x1, target.width);
  }
}

}  // namespace qj
