// The row loops of the blit modes, and the choice among them.
#include <algorithm>
#include <cstring>

#include "graphics/blit.h"
#include "graphics/blend_rows.h"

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
[[gnu::target_clones("avx2", "default")]] void copyKeyedRow(std::uint32_t* to,
                                                           const std::uint32_t* from, i64 n,
                                                           std::uint32_t key) {
  copyKeyedPixels(to, from, n, key);
}
[[gnu::target_clones("avx2", "default")]] void copyKeyedRow(std::uint16_t* to,
                                                           const std::uint16_t* from, i64 n,
                                                           std::uint16_t key) {
  copyKeyedPixels(to, from, n, key);
}

template <class P>
void keyedRows(const BlitRecord& b) {
  const P key = static_cast<P>(b.key);
  eachRow<P>(b, [&](P* to, const P* from, int) { copyKeyedRow(to, from, b.width, key); });
}

// Copies n pixels in 16-byte blocks, the last one overlapping its neighbour: runs are
// mostly short, and a call to the C library's copy per run costs more than the copy.
template <class P>
[[gnu::always_inline]] inline void copyRun(P* to, const P* from, int n) {
  constexpr int kBlock = 16 / sizeof(P);
  if (n < kBlock) {
    for (int i = 0; i < n; ++i) to[i] = from[i];
    return;
  }
  for (int i = 0; i < n - kBlock; i += kBlock) std::memcpy(to + i, from + i, 16);
  std::memcpy(to + n - kBlock, from + n - kBlock, 16);
}

// A keyed copy from the source's runs: each run copied whole, cut to the columns
// sourceX..sourceX+width-1, and the key pixels between runs never read. The whole loop is
// one function so that the processor's variant is chosen once per copy, not per row.
template <class P>
[[gnu::always_inline]] inline void copyFromRuns(const BlitRecord& b) {
  const KeyRuns& k = *b.keyRuns;
  const int left = b.sourceX, right = b.sourceX + b.width;
  const std::uint32_t* rowStart = k.rowStart.data() + b.sourceY;
  const std::uint8_t* from = b.source;
  std::uint8_t* to = b.dest;
  for (int y = 0; y < b.height; ++y, from += b.sourcePitch, to += b.destPitch) {
    const KeyRuns::Run* run = k.runs.data() + rowStart[y];
    const KeyRuns::Run* end = k.runs.data() + rowStart[y + 1];
    for (; run != end; ++run) {
      const int first = std::max<int>(run->x, left);
      const int last = std::min<int>(run->x + run->length, right);
      if (first < last)
        copyRun(reinterpret_cast<P*>(to) + (first - left),
                reinterpret_cast<const P*>(from) + (first - left), last - first);
    }
  }
}
[[gnu::target_clones("avx2", "default")]] void copyFromRuns32(const BlitRecord& b) {
  copyFromRuns<std::uint32_t>(b);
}
[[gnu::target_clones("avx2", "default")]] void copyFromRuns16(const BlitRecord& b) {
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
  return static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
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

// One step of StretchSteps: `index` moves to the next destination pixel's source pixel.
inline void stepStretch(const StretchSteps& s, i64& index, i64& remainder) {
  index += s.whole;
  remainder += s.part;
  if (remainder >= s.denominator) {
    remainder -= s.denominator;
    ++index;
  }
}

template <class P>
void stretchRows(const BlitRecord& b) {
  const StretchSteps& sx = b.stretchX;
  i64 sourceRow = 0, rowRemainder = b.stretchY.remainder;
  std::uint8_t* to = b.dest;
  for (int y = 0; y < b.height; ++y, to += b.destPitch) {
    const P* from = reinterpret_cast<const P*>(b.source + sourceRow * b.sourcePitch);
    P* row = reinterpret_cast<P*>(to);
    i64 column = 0, remainder = sx.remainder;
    for (int x = 0; x < b.width; ++x) {
      row[x] = from[column];
      stepStretch(sx, column, remainder);
    }
    stepStretch(b.stretchY, sourceRow, rowRemainder);
  }
}

template <class P>
void runRows(const BlitRecord& b) {
  switch (b.mode) {
    case BlitMode::Copy: return copyRows<P>(b);
    case BlitMode::Keyed: return b.keyRuns ? keyedRowsFromRuns<P>(b) : keyedRows<P>(b);
    case BlitMode::Blend: return blendRows<P>(b);
    case BlitMode::NotOr: return notOrRows<P>(b);
    case BlitMode::Stretch: return stretchRows<P>(b);
  }
}

}  // namespace

void runBlit(const BlitRecord& blit) {
  if (blit.width <= 0 || blit.height <= 0) return;
  if (blit.pixelBytes == 4)
    runRows<std::uint32_t>(blit);
  else
    runRows<std::uint16_t>(blit);
}

}  // namespace qj
