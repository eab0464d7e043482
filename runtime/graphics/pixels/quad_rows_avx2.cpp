#include "graphics/pixels/quad_rows_avx2.h"

#include "core/multiversion.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define QJ_QUAD_ROWS_AVX2 1
#include <immintrin.h>
#endif

namespace qj {

#ifdef QJ_QUAD_ROWS_AVX2

namespace {

using u64 = std::uint64_t;

// Eight fixed-point coordinates c + i d (i = 0..7) as their 32-bit halves, stepped by 8 d
// with the carry out of the low halves added to the high ones: the same 64-bit values
// the portable loop steps, held eight to a register. The high half is the whole part.
struct Steps {
  __m256i low, high;
};

// Adds the 64-bit values (low, high) + (addLow, addHigh - 1) lane by lane, where
// addHighPlusOne holds addHigh + 1: a low half that did not wrap is at least what it was,
// and its lane then takes one less (the compare's all-ones).
[[gnu::target("avx2")]] inline Steps added(__m256i low, __m256i high, __m256i addLow, __m256i addHighPlusOne) {
  const __m256i sum = _mm256_add_epi32(low, addLow);
  const __m256i noCarry = _mm256_cmpeq_epi32(_mm256_max_epu32(sum, low), sum);
  return Steps{sum, _mm256_add_epi32(_mm256_add_epi32(high, addHighPlusOne), noCarry)};
}

// A row's step d, ready to form c + i d and to add 8 d.
struct Stride {
  __m256i offsetLow, offsetHighPlusOne;  // i d for i = 0..7
  __m256i eightLow, eightHighPlusOne;    // 8 d
};

[[gnu::target("avx2")]] inline Stride strideOf(std::int64_t step) {
  alignas(32) std::uint32_t low[8], high[8];
  for (int i = 0; i < 8; ++i) {
    const u64 offset = u64(i) * u64(step);
    low[i] = static_cast<std::uint32_t>(offset);
    high[i] = static_cast<std::uint32_t>(offset >> 32) + 1;
  }
  const u64 eight = u64(step) * 8;
  return Stride{_mm256_load_si256(reinterpret_cast<const __m256i*>(low)),
                _mm256_load_si256(reinterpret_cast<const __m256i*>(high)),
                _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(eight))),
                _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(eight >> 32) + 1))};
}

[[gnu::target("avx2")]] inline Steps startOf(std::int64_t start, const Stride& d) {
  return added(_mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(u64(start)))),
               _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(u64(start) >> 32))),
               d.offsetLow, d.offsetHighPlusOne);
}

[[gnu::target("avx2")]] inline void advance(Steps& s, const Stride& d) {
  s = added(s.low, s.high, d.eightLow, d.eightHighPlusOne);
}

// Nearest samples of a solid texture over 0x00RRGGBB pixels, copied (Opaque) or faded:
// each channel (s alpha + d (255 - alpha)) / 255 rounded, on 16-bit lanes, where x / 255
// rounded is ((x + 128) x 257) >> 16 for x up to 65025. Transparent texels leave their
// pixels. Other textures take the portable loops.
template <QuadBlend blend>
[[gnu::target("avx2")]] void row888NearestSolid(const QuadRow* rows, int count, const QuadRowContext& c) {
  const QuadTexture& t = *c.texture;
  if (t.uniform || !t.solid) {
    quadRowFunction(PixelFormat::Rgb888, QuadFilter::Nearest, blend, QuadRowCode::Portable)(rows, count, c);
    return;
  }
  if (count <= 0) return;
  const int* texels = reinterpret_cast<const int*>(t.texels);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i maxX = _mm256_set1_epi32(t.width - 1), maxY = _mm256_set1_epi32(t.height - 1);
  const __m256i width = _mm256_set1_epi32(t.width);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
  const auto alpha = static_cast<short>(c.alpha);
  const __m256i sourceWeight = _mm256_set1_epi16(alpha);
  const __m256i pixelWeight = _mm256_set1_epi16(static_cast<short>(255 - alpha));
  const __m256i half = _mm256_set1_epi16(128), by257 = _mm256_set1_epi16(257);
  std::int64_t du = rows[0].du, dv = rows[0].dv;
  Stride uStride = strideOf(du), vStride = strideOf(dv);
  for (int k = 0; k < count; ++k) {
    const QuadRow& r = rows[k];
    if (r.du != du || r.dv != dv) {
      du = r.du;
      dv = r.dv;
      uStride = strideOf(du);
      vStride = strideOf(dv);
    }
    auto* p = reinterpret_cast<std::uint32_t*>(r.dest);
    Steps u = startOf(r.u, uStride), v = startOf(r.v, vStride);
    for (int done = 0; done < r.count; done += 8) {
      const __m256i x = _mm256_min_epi32(_mm256_max_epi32(u.high, zero), maxX);
      const __m256i y = _mm256_min_epi32(_mm256_max_epi32(v.high, zero), maxY);
      const __m256i s = _mm256_i32gather_epi32(texels, _mm256_add_epi32(_mm256_mullo_epi32(y, width), x), 4);
      auto* at = reinterpret_cast<__m256i*>(p + done);
      const int left = r.count - done;
      const __m256i inRow = _mm256_cmpgt_epi32(_mm256_set1_epi32(left), lanes);
      const __m256i d = left >= 8 ? _mm256_loadu_si256(at) : _mm256_maskload_epi32(reinterpret_cast<int*>(at), inRow);
      __m256i covered = _mm256_and_si256(s, colour);
      if constexpr (blend == QuadBlend::Fade) {
        const __m256i low = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), sourceWeight),
                                             _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), pixelWeight));
        const __m256i high = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), sourceWeight),
                                              _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), pixelWeight));
        covered = _mm256_and_si256(_mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(low, half), by257),
                                                       _mm256_mulhi_epu16(_mm256_add_epi16(high, half), by257)),
                                   colour);
      }
      const __m256i out = _mm256_blendv_epi8(d, covered, _mm256_srai_epi32(s, 31));
      if (left >= 8)
        _mm256_storeu_si256(at, out);
      else
        _mm256_maskstore_epi32(reinterpret_cast<int*>(at), inRow, out);
      advance(u, uStride);
      advance(v, vStride);
    }
  }
}

const bool kAvx2 = processorHasAvx2();

}  // namespace

QuadRowFunction quadRowFunctionAvx2(PixelFormat format, QuadFilter filter, QuadBlend blend) {
  if (!kAvx2) return nullptr;
  if (format != PixelFormat::Rgb888 || filter != QuadFilter::Nearest) return nullptr;
  if (blend == QuadBlend::Fade) return row888NearestSolid<QuadBlend::Fade>;
  if (blend == QuadBlend::Opaque) return row888NearestSolid<QuadBlend::Opaque>;
  return nullptr;
}

#else

QuadRowFunction quadRowFunctionAvx2(PixelFormat, QuadFilter, QuadBlend) { return nullptr; }

#endif

}  // namespace qj
