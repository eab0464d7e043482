// A stretch reads each source row once and writes it, spread over the destination
// columns, into every destination row that shows it (up to four in one pass, as a
// magnification's rows come), through a map of the source column of each destination
// column, or for the usual magnifications by 2 and 4 by repeating each pixel.
#include "graphics/pixels/stretch_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/multiversion.h"

namespace qj {

namespace {

using i64 = std::int64_t;

// One step of StretchSteps: `index` moves to the next destination pixel's source pixel.
inline void stepStretch(const StretchSteps& s, i64& index, i64& remainder) {
  index += s.whole;
  remainder += s.part;
  if (remainder >= s.denominator) {
    remainder -= s.denominator;
    ++index;
  }
}

// The whole factor 2 or 4 a stretch's columns repeat each source pixel by, when drawing
// starts at the first pixel of a run (1: the columns are copied as they are); else 0.
int wholeFactor(const StretchSteps& s) {
  if (s.whole == 1 && s.part == 0) return 1;
  if (s.whole != 0 || s.part <= 0 || s.denominator % s.part != 0 || s.remainder != s.part / 2) return 0;
  const i64 factor = s.denominator / s.part;
  return factor == 2 || factor == 4 ? static_cast<int>(factor) : 0;
}

// The source pixel of each of `count` destination pixels along one axis, counted from the
// first one's.
std::vector<std::int32_t> sourceMap(const StretchSteps& steps, int count) {
  std::vector<std::int32_t> map(static_cast<std::size_t>(count));
  i64 index = 0, remainder = steps.remainder;
  for (int i = 0; i < count; ++i) {
    map[i] = static_cast<std::int32_t>(index);  // on the source: the record is clipped so
    stepStretch(steps, index, remainder);
  }
  return map;
}

// Destination rows drawn from one source row in one pass; more come as copies of the first.
constexpr int kRowsAtOnce = 4;

// The destination rows a source row is written into: each pixel is stored into all of them
// as soon as it is made, so the source row is read and spread once. Separate pointers
// (unaliased) let the loops below run eight 32-bit pixels at a time in the AVX2 build.
// The stores are ordinary ones: streaming stores would spare reading the destination's
// lines before writing them, but send them past the cache, and a frame-sized stretch then
// takes longer, as does whatever reads the surface next (the present).
template <class P, int Rows>
struct RowSet {
  P* __restrict r0;
  P* __restrict r1;
  P* __restrict r2;
  P* __restrict r3;
  [[gnu::always_inline]] void put(int x, P v) const {
    r0[x] = v;
    if constexpr (Rows > 1) r1[x] = v;
    if constexpr (Rows > 2) r2[x] = v;
    if constexpr (Rows > 3) r3[x] = v;
  }
};

// A magnification by a whole factor: every source pixel becomes `Factor` alike (1: the
// columns are copied as they are).
template <class P, int Rows, int Factor>
[[gnu::always_inline]] inline void repeatPixels(const RowSet<P, Rows>& to, const P* __restrict from, int width) {
  const int whole = width / Factor;
  for (int x = 0; x < whole; ++x)
    for (int k = 0; k < Factor; ++k) to.put(x * Factor + k, from[x]);
  for (int x = whole * Factor; x < width; ++x) to.put(x, from[whole]);  // a run cut by the right edge
}

template <class P, int Rows>
[[gnu::always_inline]] inline void pickColumns(const RowSet<P, Rows>& to, const P* __restrict from,
                                               const std::int32_t* __restrict columns, int width) {
  for (int x = 0; x < width; ++x) to.put(x, from[columns[x]]);
}

template <class P, int Rows>
[[gnu::always_inline]] inline void drawRows(const RowSet<P, Rows>& to, const P* from, int width, int factor,
                                            const std::int32_t* columns) {
  switch (factor) {
    case 1: return repeatPixels<P, Rows, 1>(to, from, width);
    case 2: return repeatPixels<P, Rows, 2>(to, from, width);
    case 4: return repeatPixels<P, Rows, 4>(to, from, width);
    default: return pickColumns<P, Rows>(to, from, columns, width);
  }
}

// Each source row of a wide surface starts on a page of its own, where the processor does
// not fetch ahead by itself: the rows up to eight source rows ahead are asked for while
// this one is drawn (a window that moves about the source has its rows come from memory,
// and four rows ahead they come too late), every one of them: where a magnification's rows
// come two and three to a source row, the look-ahead sometimes moves on by two source rows
// at once.
constexpr int kRowsFetchedAhead = 8;

struct StretchPlan {
  int factor;                   // wholeFactor of the columns
  const std::int32_t* columns;  // sourceMap of the columns, when factor is 0
  const std::int32_t* rows;     // sourceMap of the rows
  int rowsAhead;                // destination rows that show kRowsFetchedAhead source rows
  std::size_t sourceRowBytes;   // the bytes of a source row read
};

// Asks for the bytes of source row `row` that the stretch reads, its last line included.
inline void fetchSourceRow(const BlitRecord& b, const StretchPlan& plan, std::int32_t row) {
  const std::uint8_t* start = b.source + i64(row) * b.sourcePitch;
  for (std::size_t i = 0; i < plan.sourceRowBytes; i += 64) __builtin_prefetch(start + i);
  __builtin_prefetch(start + plan.sourceRowBytes - 1);
}

template <class P>
[[gnu::always_inline]] inline void stretchRowsOf(const BlitRecord& b, const StretchPlan& plan) {
  const std::size_t rowBytes = std::size_t(b.width) * sizeof(P);
  int fetchedY = 0;  // the destination rows up to this one have their source rows asked for
  auto destRow = [&](int y) { return reinterpret_cast<P*>(b.dest + i64(y) * b.destPitch); };
  for (int y = 0; y < b.height;) {
    const std::int32_t sourceRow = plan.rows[y];
    int repeats = 1;  // the destination rows from y on that show sourceRow
    while (y + repeats < b.height && plan.rows[y + repeats] == sourceRow) ++repeats;

    for (const int aheadY = std::min(y + plan.rowsAhead, b.height - 1); fetchedY < aheadY; ++fetchedY)
      if (plan.rows[fetchedY + 1] != plan.rows[fetchedY]) fetchSourceRow(b, plan, plan.rows[fetchedY + 1]);

    const P* from = reinterpret_cast<const P*>(b.source + i64(sourceRow) * b.sourcePitch);
    P* first = destRow(y);
    switch (std::min(repeats, kRowsAtOnce)) {
      case 1: drawRows(RowSet<P, 1>{first, nullptr, nullptr, nullptr}, from, b.width, plan.factor, plan.columns); break;
      case 2: drawRows(RowSet<P, 2>{first, destRow(y + 1), nullptr, nullptr}, from, b.width, plan.factor, plan.columns); break;
      case 3: drawRows(RowSet<P, 3>{first, destRow(y + 1), destRow(y + 2), nullptr}, from, b.width, plan.factor, plan.columns); break;
      default: drawRows(RowSet<P, 4>{first, destRow(y + 1), destRow(y + 2), destRow(y + 3)}, from, b.width, plan.factor, plan.columns);
    }
    // A magnification past four rows a pixel: copies of the first, made while it is still
    // in the cache.
    for (int k = kRowsAtOnce; k < repeats; ++k) std::memcpy(destRow(y + k), first, rowBytes);
    y += repeats;
  }
}

// The whole loop in one function, so that the processor's variant is chosen once.
QJ_MULTIVERSION void stretchRows32(const BlitRecord& b, const StretchPlan& plan) {
  stretchRowsOf<std::uint32_t>(b, plan);
}
QJ_MULTIVERSION void stretchRows16(const BlitRecord& b, const StretchPlan& plan) {
  stretchRowsOf<std::uint16_t>(b, plan);
}

}  // namespace

void stretchRows(const BlitRecord& b) {
  StretchPlan plan;
  plan.factor = wholeFactor(b.stretchX);
  const std::vector<std::int32_t> columns = plan.factor ? std::vector<std::int32_t>() : sourceMap(b.stretchX, b.width);
  const std::vector<std::int32_t> rows = sourceMap(b.stretchY, b.height);
  plan.columns = columns.data();
  plan.rows = rows.data();
  // n source rows over m destination rows: m / n destination rows a source row, at least 1.
  const i64 m = b.stretchY.denominator / 2, n = b.stretchY.whole * m + b.stretchY.part / 2;
  plan.rowsAhead = static_cast<int>(std::min<i64>(b.height, kRowsFetchedAhead * std::max<i64>(1, m / n)));
  const i64 sourcePixels = plan.factor ? b.width / plan.factor + 1 : i64(columns.back()) + 1;
  plan.sourceRowBytes = std::size_t(sourcePixels) * b.pixelBytes;
  if (b.pixelBytes == 4)
    stretchRows32(b, plan);
  else
    stretchRows16(b, plan);
}

}  // namespace qj
