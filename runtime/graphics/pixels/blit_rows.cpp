// The row loops of the blit modes, and the choice among them.
#include <algorithm>
#include <cstring>

#include "core/multiversion.h"
#include "core/rgb565.h"
#include "graphics/pixels/blend_rows.h"
#include "graphics/pixels/blit.h"
#include "graphics/pixels/stretch_rows.h"

namespace qj {

namespace {

using i64 = std::int64_t;

// Both pointers of a record, stepped row by row.
template <class P>
struct Rows {
  const std::uint8_t* from;
  std::uint8_t* to;
  const P* source() const { return reinterpret_cast<const P*>(from); }
  P* dest() const { return reinterpret_cast<P*>(to); }
};

template <class P, class Row>
void eachRow(const BlitRecord& b, Row row) {
  Rows<P> r{b.source, b.dest};
  for (int y = 0; y < b.height; ++y, r.from += b.sourcePitch, r.to += b.destPitch)
    row(r.dest(), r.source(), y);
}

template <class P>
void copyRows(const BlitRecord& b) {
  eachRow<P>(b, [&](P* to, const P* from, int) { std::copy_n(from, b.width, to); });
}

// One row of a keyed copy. The loop vectorises to compare-and-select; the processors that
// have AVX2 run it eight 32-bit pixels at a time instead of four.
template <class P>
[[gnu::always_inline]] inline void copyKeyedPixels(P* to, const P* from, i64 n, P key) {
  for (i64 i = 0; i < n; ++i) {
    const P v = from[i];
    to[i] = v == key ? to[i] : v;
  }
}
QJ_MULTIVERSION void copyKeyedRow(std::uint32_t* to,
                                                           const std::uint32_t* from, i64 n,
                                                           std::uint32_t key) {
  copyKeyedPixels(to, from, n, key);
}
QJ_MULTIVERSION void copyKeyedRow(std::uint16_t* to,
                                                           const std::uint16_t* from, i64 n,
                                                           std::uint16_t key) {
  copyKeyedPixels(to, from, n, key);
}

template <class P>
void keyedRows(const BlitRecord& b) {
  const P key = static_cast<P>(b.key);
  eachRow<P>(b, [&](P* to, const P* from, int) { copyKeyedRow(to, from, b.width, key); });
}

// 32 bytes through a vector register: one move in the AVX2 build (a plain 32-byte memcpy
// is split in two there), two elsewhere.
using Block32 = std::uint64_t __attribute__((vector_size(32)));
[[gnu::always_inline]] inline void move32(std::uint8_t* to, const std::uint8_t* from) {
  Block32 block;
  std::memcpy(&block, from, 32);
  std::memcpy(to, &block, 32);
}

// Copies n pixels in 32-byte blocks, two at a time, the last one overlapping its
// neighbour, and shorter runs in two overlapping halves: runs are mostly short, and a call
// to the C library's copy per run costs more than the copy.
template <class P>
[[gnu::always_inline]] inline void copyRun(P* to, const P* from, int n) {
  auto* d = reinterpret_cast<std::uint8_t*>(to);
  const auto* s = reinterpret_cast<const std::uint8_t*>(from);
  const std::size_t bytes = std::size_t(n) * sizeof(P);
  if (bytes >= 32) {
    std::size_t i = 0;
    for (; i + 64 < bytes; i += 64) {
      move32(d + i, s + i);
      move32(d + i + 32, s + i + 32);
    }
    if (i + 32 < bytes) move32(d + i, s + i);
    move32(d + bytes - 32, s + bytes - 32);
  } else if (bytes >= 16) {
    std::memcpy(d, s, 16);
    std::memcpy(d + bytes - 16, s + bytes - 16, 16);
  } else if (bytes >= 8) {
    std::memcpy(d, s, 8);
    std::memcpy(d + bytes - 8, s + bytes - 8, 8);
  } else if (bytes >= 4) {
    std::memcpy(d, s, 4);
    std::memcpy(d + bytes - 4, s + bytes - 4, 4);
  } else if (bytes) {
    std::memcpy(d, s, 2);
  }
}

// A keyed copy from the source's runs: the runs of rows sourceY.. in one loop, their pixels
// read one after another from the runs' own copy, and the key pixels between runs never
// read. A copy of whole rows (the usual one) writes every run as it is; a cut one cuts each
// run to the columns sourceX..sourceX+width-1. The whole loop is one function so that the
// processor's variant is chosen once per copy.
template <class P>
[[gnu::always_inline]] inline void copyFromRuns(const BlitRecord& b) {
  const KeyRuns& k = *b.keyRuns;
  const KeyRuns::Run* run = k.runs.data() + k.rowStart[b.sourceY];
  const KeyRuns::Run* const end = k.runs.data() + k.rowStart[b.sourceY + b.height];
  const P* from = reinterpret_cast<const P*>(k.pixels.data()) + k.rowPixels[b.sourceY];
  std::uint8_t* const dest = b.dest;
  const std::ptrdiff_t destPitch = b.destPitch;
  const int top = b.sourceY;
  auto destRow = [&](const KeyRuns::Run& r) { return reinterpret_cast<P*>(dest + (r.y - top) * destPitch); };
  if (b.sourceX == 0 && b.width == k.width) {
    for (; run != end; from += run->length, ++run) copyRun(destRow(*run) + run->x, from, run->length);
    return;
  }
  const int left = b.sourceX, right = b.sourceX + b.width;
  for (; run != end; from += run->length, ++run) {
    const int first = std::max<int>(run->x, left);
    const int last = std::min<int>(run->x + run->length, right);
    if (first < last) copyRun(destRow(*run) + (first - left), from + (first - run->x), last - first);
  }
}
QJ_MULTIVERSION void copyFromRuns32(const BlitRecord& b) {
  copyFromRuns<std::uint32_t>(b);
}
QJ_MULTIVERSION void copyFromRuns16(const BlitRecord& b) {
  copyFromRuns<std::uint16_t>(b);
}

template <class P>
void keyedRowsFromRuns(const BlitRecord& b) {
  if constexpr (sizeof(P) == 4)
    copyFromRuns32(b);
  else
    copyFromRuns16(b);
}

// One channel of a blend, as BlitMode::Blend says; the screen's share turns negative for
// intensities above 256, so the result is kept at 0 or more too.
inline int blendChannel(int source, int dest, int intensity) {
  const int value = source * intensity / 256 + dest * (256 - intensity) / 256;
  return std::clamp(value, 0, 255);
}

inline std::uint32_t blendPixel(std::uint32_t s, std::uint32_t d, int i) {
  return std::uint32_t(blendChannel(int(s >> 16) & 255, int(d >> 16) & 255, i)) << 16 |
         std::uint32_t(blendChannel(int(s >> 8) & 255, int(d >> 8) & 255, i)) << 8 |
         std::uint32_t(blendChannel(int(s) & 255, int(d) & 255, i));
}

// 5-6-5 pixels blend on their 8-bit colours and quantise back as the format does.
inline std::uint16_t blendPixel(std::uint16_t s, std::uint16_t d, int i) {
  std::uint8_t sr, sg, sb, dr, dg, db;
  rgbOfPixel(PixelFormat::Rgb565, s, sr, sg, sb);
  rgbOfPixel(PixelFormat::Rgb565, d, dr, dg, db);
  const int r = blendChannel(sr, dr, i), g = blendChannel(sg, dg, i), b = blendChannel(sb, db, i);
  return pack565(std::uint32_t(r), std::uint32_t(g), std::uint32_t(b));
}

template <class P>
void blendRows(const BlitRecord& b) {
  const int intensity = std::max(b.intensity, 1);
  if constexpr (sizeof(P) == 4) {  // all three channels at once (blend_rows.h)
    eachRow<P>(b, [&](P* to, const P* from, int) { blendRow(to, from, b.width, intensity); });
    return;
  }
  eachRow<P>(b, [&](P* to, const P* from, int) {
    for (int x = 0; x < b.width; ++x)
      if (from[x] != 0) to[x] = blendPixel(from[x], to[x], intensity);
  });
}

template <class P>
void notOrRows(const BlitRecord& b) {
  const P mask = sizeof(P) == 4 ? P(0xFFFFFF) : P(0xFFFF);  // the bits a pixel uses
  eachRow<P>(b, [&](P* to, const P* from, int) {
    for (int x = 0; x < b.width; ++x) to[x] = P(~(from[x] | to[x]) & mask);
  });
}

template <class P>
void runRows(const BlitRecord& b) {
  switch (b.mode) {
    case BlitMode::Copy: return copyRows<P>(b);
    case BlitMode::Keyed: return b.keyRuns ? keyedRowsFromRuns<P>(b) : keyedRows<P>(b);
    case BlitMode::Blend: return blendRows<P>(b);
    case BlitMode::NotOr: return notOrRows<P>(b);
    case BlitMode::Stretch: return;  // whole records: stretchRows
  }
}

}  // namespace

void runBlit(const BlitRecord& blit) {
  if (blit.width <= 0 || blit.height <= 0) return;
  if (blit.mode == BlitMode::Stretch) return stretchRows(blit);
  if (blit.pixelBytes == 4)
    runRows<std::uint32_t>(blit);
  else
    runRows<std::uint16_t>(blit);
}

}  // namespace qj
