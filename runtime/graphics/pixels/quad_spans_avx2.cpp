// The rows of a polygon four at a time on AVX2: each step is the portable loop's own
// double arithmetic, in the same order, so every lane comes out as that loop's row does.
#include "graphics/pixels/quad_spans.h"

#include "core/multiversion.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
// Each function below names its own AVX2 target, so the file compiles without AVX2 being switched
// on for the whole build.
#define QJ_QUAD_SPANS_AVX2 1
#include <immintrin.h>
#endif

namespace qj {

#ifdef QJ_QUAD_SPANS_AVX2

namespace {

using i64 = std::int64_t;
using u64 = std::uint64_t;

// std::clamp(v, low, high): low when v < low, else high when high < v, else v.
[[gnu::target("avx2")]] inline __m256d clamped(__m256d v, __m256d low, __m256d high) {
  // Both compares are false for NaN, which passes through unchanged as it does in std::clamp; low
  // is blended last because its test comes first there.
  const __m256d below = _mm256_cmp_pd(v, low, _CMP_LT_OQ), above = _mm256_cmp_pd(high, v, _CMP_LT_OQ);
  return _mm256_blendv_pd(_mm256_blendv_pd(v, high, above), low, below);
}

[[gnu::target("avx2")]] inline __m256d ceiling(__m256d v) {
  return _mm256_round_pd(v, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
}
[[gnu::target("avx2")]] inline __m256d flooring(__m256d v) {
  return _mm256_round_pd(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
}

// quadFixedOf before its conversion to an integer.
[[gnu::target("avx2")]] inline __m256d fixedOf(__m256d v) {
  const __m256d scaled = flooring(_mm256_add_pd(_mm256_mul_pd(v, _mm256_set1_pd(double(i64(1) << kQuadFractionBits))),
                                                _mm256_set1_pd(0.5)));
  // The limits lie inside the 64-bit range of about 9.2e18, so the later conversion to an integer
  // cannot overflow.
  return clamped(scaled, _mm256_set1_pd(-4.0e18), _mm256_set1_pd(4.0e18));
}

// std::min(a, b) is b < a ? b : a, which _mm256_min_pd(b, a) gives; std::max(a, b) is
// a < b ? b : a, which _mm256_max_pd(b, a) gives.
[[gnu::target("avx2")]] int polygonRows(const QuadPolygon& p, int yStart, int yEnd, QuadRow* rows) {
  const QuadTextureMap& m = p.map;
  const __m256d half = _mm256_set1_pd(0.5), zero = _mm256_setzero_pd(), width = _mm256_set1_pd(p.width);
  const __m256d steps = _mm256_setr_pd(0, 1, 2, 3);
  int found = 0;
  // The last block may reach past yEnd; its extra lanes are computed like the others and masked
  // off before any row is written.
  for (int y = yStart; y < yEnd; y += 4) {
    // y + k + 0.5: the integer row made a double, then the half added, as the loop does.
    const __m256d yc = _mm256_add_pd(_mm256_add_pd(_mm256_set1_pd(double(y)), steps), half);
    __m256d left = _mm256_set1_pd(INFINITY), right = _mm256_set1_pd(-INFINITY);
    for (int i = 0; i < p.edgeCount; ++i) {
      const QuadEdge& e = p.edges[i];
      const __m256d meets = _mm256_and_pd(_mm256_cmp_pd(_mm256_set1_pd(e.top), yc, _CMP_LE_OQ),
                                          _mm256_cmp_pd(yc, _mm256_set1_pd(e.bottom), _CMP_LT_OQ));
      // Lanes that miss the edge get an x as well, infinite or NaN when dy is 0; the blends by
      // meets below discard it.
      const __m256d x = _mm256_add_pd(
          _mm256_set1_pd(e.ax),
          _mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(yc, _mm256_set1_pd(e.ay)), _mm256_set1_pd(e.dx)),
                        _mm256_set1_pd(e.dy)));
      left = _mm256_blendv_pd(left, _mm256_min_pd(x, left), meets);
      right = _mm256_blendv_pd(right, _mm256_max_pd(x, right), meets);
    }
    // Lanes cannot leave early as the portable loop's rows do, so each test only clears bits in
    // this mask and the arithmetic goes on for all four.
    __m256d inside = _mm256_cmp_pd(left, right, _CMP_LT_OQ);
    const __m256d x0 = clamped(ceiling(_mm256_sub_pd(left, half)), zero, width);
    const __m256d x1 = clamped(ceiling(_mm256_sub_pd(right, half)), zero, width);
    inside = _mm256_and_pd(inside, _mm256_cmp_pd(x0, x1, _CMP_LT_OQ));
    __m256d first = x0, end = x1;
    if (const QuadSpanCut* c = p.cut) {
      // These are the negations of yc < firstRow and yc > lastRow, true also when unordered, so a
      // NaN limit does not reject the row.
      inside = _mm256_and_pd(inside, _mm256_and_pd(_mm256_cmp_pd(yc, _mm256_set1_pd(c->firstRow), _CMP_NLT_UQ),
                                                   _mm256_cmp_pd(yc, _mm256_set1_pd(c->lastRow), _CMP_NGT_UQ)));
      // Each side has four bounds, straight lines in yc; the greatest low and the least high are
      // the ones that hold for the row.
      __m256d low = _mm256_add_pd(_mm256_set1_pd(c->lowStart[0]), _mm256_mul_pd(_mm256_set1_pd(c->lowSlope[0]), yc));
      __m256d high = _mm256_add_pd(_mm256_set1_pd(c->highStart[0]), _mm256_mul_pd(_mm256_set1_pd(c->highSlope[0]), yc));
      for (int j = 1; j < 4; ++j) {
        low = _mm256_max_pd(
            _mm256_add_pd(_mm256_set1_pd(c->lowStart[j]), _mm256_mul_pd(_mm256_set1_pd(c->lowSlope[j]), yc)), low);
        high = _mm256_min_pd(
            _mm256_add_pd(_mm256_set1_pd(c->highStart[j]), _mm256_mul_pd(_mm256_set1_pd(c->highSlope[j]), yc)), high);
      }
      // The cut is widened by one pixel on each side, and the span can only shrink: low = 10.2 and
      // high = 20.2 give first = 9 and end = 21, so pixels 9 to 20 stay if x0 and x1 allow them.
      first = _mm256_max_pd(ceiling(_mm256_sub_pd(low, _mm256_set1_pd(1.5))), first);
      end = _mm256_min_pd(flooring(_mm256_add_pd(high, _mm256_set1_pd(1.5))), end);
      inside = _mm256_and_pd(inside, _mm256_cmp_pd(first, end, _CMP_LT_OQ));
    }
    // Bit k stands for row y + k.
    int rowsHere = _mm256_movemask_pd(inside);
    // With y = 8 and yEnd = 10 the mask is 3, which keeps rows 8 and 9.
    if (yEnd - y < 4) rowsHere &= (1 << (yEnd - y)) - 1;
    if (rowsHere == 0) continue;
    const __m256d xc = _mm256_add_pd(x0, half);
    const __m256d u = fixedOf(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(m.ux), xc),
                                                          _mm256_mul_pd(_mm256_set1_pd(m.uy), yc)),
                                            _mm256_set1_pd(m.u0)));
    const __m256d v = fixedOf(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(m.vx), xc),
                                                          _mm256_mul_pd(_mm256_set1_pd(m.vy), yc)),
                                            _mm256_set1_pd(m.v0)));
    // AVX2 has no conversion from doubles to 64-bit integers, so the lanes go through memory and
    // are converted one by one.
    alignas(32) double firsts[4], ends[4], starts[4], us[4], vs[4];
    _mm256_store_pd(firsts, first);
    _mm256_store_pd(ends, end);
    _mm256_store_pd(starts, x0);
    _mm256_store_pd(us, u);
    _mm256_store_pd(vs, v);
    // Lanes are taken in ascending order and packed by found, which keeps the rows in order from
    // the top.
    for (int k = 0; k < 4; ++k) {
      if ((rowsHere >> k & 1) == 0) continue;
      // Never negative, since first is at least x0. With x0 = 3 and first = 9, six pixels are
      // skipped and the texture point moves on by 6 du and 6 dv.
      const auto skipped = static_cast<u64>(firsts[k] - starts[k]);
      QuadRow& r = rows[found++];
      r.dest = p.pixels + std::size_t(y + k) * p.pitch + static_cast<i64>(firsts[k]) * p.bytesPerPixel;
      r.count = static_cast<int>(ends[k] - firsts[k]);
      r.u = static_cast<i64>(u64(static_cast<i64>(us[k])) + skipped * u64(p.du));
      r.v = static_cast<i64>(u64(static_cast<i64>(vs[k])) + skipped * u64(p.dv));
      r.du = p.du;
      r.dv = p.dv;
    }
  }
  return found;
}

// Kept in a constant so that the processor is not queried again for each polygon.
const bool kAvx2 = processorHasAvx2();

}  // namespace

QuadPolygonRowsFunction quadPolygonRowsAvx2() { return kAvx2 ? polygonRows : nullptr; }

#else

// Null sends quadPolygonRows to its portable loop.
QuadPolygonRowsFunction quadPolygonRowsAvx2() { return nullptr; }

#endif

}  // namespace qj
