#include "graphics/pixels/quad_rows.h"

#include <algorithm>

#include "core/multiversion.h"
#include "core/rgb565.h"
#include "graphics/pixels/quad_rows_avx2.h"

namespace qj {

namespace {

using i64 = std::int64_t;
using u64 = std::uint64_t;

constexpr int kChunk = 64;
constexpr u64 kFixedHalf = u64(1) << (kQuadFractionBits - 1);
// Above this many kept texels (texture rows x row length) rows are mixed afresh.
constexpr std::size_t kMaxKeptMixes = std::size_t(1) << 20;

// ---- Pixels ----------------------------------------------------------------------

// x / 255 rounded, for x in 0..65535.
[[gnu::always_inline]] inline std::uint32_t div255(std::uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}
// The same on two 16-bit lanes at bits 0 and 16.
[[gnu::always_inline]] inline std::uint32_t div255Lanes(std::uint32_t x) {
  x += 0x00800080u;
  return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// a + (b - a) * f / 256 on each byte, f = 0..255 the weight of b; a == b gives a exactly.
[[gnu::always_inline]] inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
  const std::uint32_t g = 256 - f;
  const std::uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  const std::uint32_t ag = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
  return rb | ag;
}

// Premultiplied sample s over destination colour d (0x00RRGGBB) at quad alpha `alpha`
// with the default factors: s x alpha + d x (255 - coverage x alpha), one rounding.
[[gnu::always_inline]] inline std::uint32_t over(std::uint32_t d, std::uint32_t s, std::uint32_t alpha) {
  const std::uint32_t inverse = 255 - div255((s >> 24) * alpha);
  const std::uint32_t rb = (s & 0x00FF00FFu) * alpha + (d & 0x00FF00FFu) * inverse;
  const std::uint32_t g = ((s >> 8) & 0xFFu) * alpha + ((d >> 8) & 0xFFu) * inverse;
  return div255Lanes(rb) | (div255(g) << 8);
}

[[gnu::always_inline]] inline std::uint32_t blendFactors(std::uint32_t d, std::uint32_t s,
                                                         std::uint32_t alpha, const QuadFactors& f) {
  const int sourceAlpha = static_cast<int>(div255((s >> 24) * alpha));
  const auto fd = static_cast<std::uint32_t>(static_cast<int>(f.destinationBase) +
                                             f.destinationSign * sourceAlpha);
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
    const std::uint32_t v = (sc * f.source + dc * fd + 127) / 255;
    out |= std::min<std::uint32_t>(v, 255) << shift;
  }
  return out;
}

// Destination pixels as 0x00RRGGBB colours.
struct Pixels888 {
  using Pixel = std::uint32_t;
  static std::uint32_t load(Pixel p) { return p; }
  static Pixel store(std::uint32_t c) { return c & 0xFFFFFFu; }
};
struct Pixels565 {
  using Pixel = std::uint16_t;
  static std::uint32_t load(Pixel p) { return rgb888From565(p); }
  static Pixel store(std::uint32_t c) { return rgb565From888(c); }
};

// The whole part of a fixed-point coordinate. The shift is logical (AVX2 has no 64-bit
// arithmetic one); taking the low 32 bits of it gives the same signed value.
[[gnu::always_inline]] inline std::int32_t wholeOf(u64 fixed) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(fixed >> kQuadFractionBits));
}

// ---- Sampling: n texels of a chunk into `out` ----------------------------------------

// Coordinates step in unsigned arithmetic, which wraps where a signed sum would overflow.
[[gnu::always_inline]] inline void sampleNearest(const QuadTexture& t, u64 u, u64 v, u64 du, u64 dv, int n,
                                                 std::uint32_t* __restrict out) {
  const std::int32_t maxX = t.width - 1, maxY = t.height - 1, width = t.width;
  const std::uint32_t* __restrict texels = t.texels;
  for (int i = 0; i < n; ++i) {
    const std::int32_t x = std::clamp(wholeOf(u), 0, maxX);
    const std::int32_t y = std::clamp(wholeOf(v), 0, maxY);
    out[i] = texels[y * width + x];
    u += du;
    v += dv;
  }
}

// Texel centres sit at half-integer coordinates: the four around the sample point,
// mixed across, then down. clamp(x + 1) is written clamp(x, -1, max - 1) + 1, which is
// the same without the overflow.
[[gnu::always_inline]] inline void sampleBilinear(const QuadTexture& t, u64 u, u64 v, u64 du, u64 dv, int n,
                                    std::uint32_t* __restrict out) {
  const std::int32_t maxX = t.width - 1, maxY = t.height - 1, width = t.width;
  const std::uint32_t* __restrict texels = t.texels;
  u -= kFixedHalf;
  v -= kFixedHalf;
  for (int i = 0; i < n; ++i) {
    const std::int32_t x = wholeOf(u), y = wholeOf(v);
    const std::uint32_t fx = static_cast<std::uint32_t>(u >> (kQuadFractionBits - 8)) & 0xFF;
    const std::uint32_t fy = static_cast<std::uint32_t>(v >> (kQuadFractionBits - 8)) & 0xFF;
    const std::int32_t x0 = std::clamp(x, 0, maxX), x1 = std::clamp(x, -1, maxX - 1) + 1;
    const std::int32_t r0 = std::clamp(y, 0, maxY) * width, r1 = (std::clamp(y, -1, maxY - 1) + 1) * width;
    out[i] = mix(mix(texels[r0 + x0], texels[r0 + x1], fx), mix(texels[r1 + x0], texels[r1 + x1], fx), fy);
    u += du;
    v += dv;
  }
}

// One texture row mixed across at the row's sample points (the first half of bilinear).
[[gnu::always_inline]] inline void mixAcross(const std::uint32_t* __restrict texels, std::int32_t maxX, u64 u, u64 du,
                               int n, std::uint32_t* __restrict out) {
  u -= kFixedHalf;
  for (int i = 0; i < n; ++i) {
    const std::int32_t x = wholeOf(u);
    const std::uint32_t fx = static_cast<std::uint32_t>(u >> (kQuadFractionBits - 8)) & 0xFF;
    out[i] = mix(texels[std::clamp(x, 0, maxX)], texels[std::clamp(x, -1, maxX - 1) + 1], fx);
    u += du;
  }
}

[[gnu::always_inline]] inline void mixDown(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t fy,
                             int n, std::uint32_t* out) {
  for (int i = 0; i < n; ++i) out[i] = mix(upper[i], lower[i], fy);
}

// ---- Blending: n samples over n pixels -----------------------------------------------
// A sample of coverage 0 leaves its pixel as it was (written back unchanged, so that the
// loop needs no branch).

template <class Dest>
[[gnu::always_inline]] inline void blendOpaque(typename Dest::Pixel* p, const std::uint32_t* s, int n) {
  // Most chunks of an opaque quad are covered whole: they are copied.
  std::uint32_t covered = 0xFF000000u;
  for (int i = 0; i < n; ++i) covered &= s[i];
  if (covered == 0xFF000000u) {
    for (int i = 0; i < n; ++i) p[i] = Dest::store(s[i]);
    return;
  }
  for (int i = 0; i < n; ++i) {
    const std::uint32_t coverage = s[i] >> 24;
    const std::uint32_t blended = coverage == 255 ? s[i] : over(Dest::load(p[i]), s[i], 255);
    p[i] = coverage == 0 ? p[i] : Dest::store(blended);
  }
}

template <class Dest>
[[gnu::always_inline]] inline void blendOver(typename Dest::Pixel* p, const std::uint32_t* s, int n,
                                             std::uint32_t alpha) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t blended = over(Dest::load(p[i]), s[i], alpha);
    p[i] = (s[i] >> 24) == 0 ? p[i] : Dest::store(blended);
  }
}

// Over for samples of coverage 0 or 255 only: the pixel's weight needs no working out.
template <class Dest>
[[gnu::always_inline]] inline void blendFade(typename Dest::Pixel* p, const std::uint32_t* s, int n,
                                             std::uint32_t alpha) {
  const std::uint32_t inverse = 255 - alpha;
  for (int i = 0; i < n; ++i) {
    const std::uint32_t d = Dest::load(p[i]);
    const std::uint32_t rb = (s[i] & 0x00FF00FFu) * alpha + (d & 0x00FF00FFu) * inverse;
    const std::uint32_t g = ((s[i] >> 8) & 0xFFu) * alpha + ((d >> 8) & 0xFFu) * inverse;
    const std::uint32_t blended = div255Lanes(rb) | (div255(g) << 8);
    p[i] = (s[i] >> 24) == 0 ? p[i] : Dest::store(blended);
  }
}

template <class Dest>
[[gnu::always_inline]] inline void blendFactored(typename Dest::Pixel* p, const std::uint32_t* s, int n,
                                                 std::uint32_t alpha, const QuadFactors& f) {
  for (int i = 0; i < n; ++i)
    if ((s[i] >> 24) != 0) p[i] = Dest::store(blendFactors(Dest::load(p[i]), s[i], alpha, f));
}

template <class Dest, QuadBlend blend>
[[gnu::always_inline]] inline void blendChunk(typename Dest::Pixel* p, const std::uint32_t* s, int n,
                                              const QuadRowContext& c) {
  if constexpr (blend == QuadBlend::Opaque)
    blendOpaque<Dest>(p, s, n);
  else if constexpr (blend == QuadBlend::Over)
    blendOver<Dest>(p, s, n, c.alpha);
  else if constexpr (blend == QuadBlend::Fade)
    blendFade<Dest>(p, s, n, c.alpha);
  else
    blendFactored<Dest>(p, s, n, c.alpha, c.factors);
}

// ---- Rows ----------------------------------------------------------------------------

// The mixes across of texture row y for this row's start and step, made on first use.
[[gnu::always_inline]] inline const std::uint32_t* mixedRow(QuadRowMixes& m, const QuadTexture& t, std::int32_t y) {
  std::uint32_t* row = m.mixed.data() + std::size_t(y) * std::size_t(m.count);
  if (!m.ready[std::size_t(y)]) {
    mixAcross(t.texels + std::size_t(y) * std::size_t(t.width), t.width - 1, u64(m.u), u64(m.du),
              m.count, row);
    m.ready[std::size_t(y)] = 1;
  }
  return row;
}

// Whether this row can take kept mixes: it runs along a texture row, and the mixes are
// (made) for its start, step and length.
bool useMixes(const QuadRow& r, const QuadRowContext& c) {
  QuadRowMixes* m = c.mixes;
  if (!m || r.dv != 0) return false;
  const QuadTexture& t = *c.texture;
  if (m->count == r.count && m->u == r.u && m->du == r.du) return true;
  const std::size_t size = std::size_t(t.height) * std::size_t(r.count);
  if (size > kMaxKeptMixes) return false;
  m->u = r.u;
  m->du = r.du;
  m->count = r.count;
  m->mixed.resize(size);
  m->ready.assign(std::size_t(t.height), 0);
  return true;
}

template <class Dest, QuadFilter filter, QuadBlend blend>
[[gnu::always_inline]] inline void drawRow(const QuadRow& r, const QuadRowContext& c) {
  const QuadTexture& t = *c.texture;
  auto* p = reinterpret_cast<typename Dest::Pixel*>(r.dest);
  alignas(64) std::uint32_t samples[kChunk];
  if (t.uniform) {
    // Every sample of a one-colour texture is its colour, by either filter.
    std::fill_n(samples, kChunk, t.texels[0]);
    for (int done = 0; done < r.count; done += kChunk)
      blendChunk<Dest, blend>(p + done, samples, std::min(kChunk, r.count - done), c);
    return;
  }
  if (filter == QuadFilter::Bilinear && useMixes(r, c)) {
    const u64 v = u64(r.v) - kFixedHalf;
    const std::int32_t y = wholeOf(v), maxY = t.height - 1;
    const std::uint32_t fy = static_cast<std::uint32_t>(v >> (kQuadFractionBits - 8)) & 0xFF;
    const std::uint32_t* upper = mixedRow(*c.mixes, t, std::clamp(y, 0, maxY));
    const std::uint32_t* lower = mixedRow(*c.mixes, t, std::clamp(y, -1, maxY - 1) + 1);
    for (int done = 0; done < r.count; done += kChunk) {
      const int n = std::min(kChunk, r.count - done);
      mixDown(upper + done, lower + done, fy, n, samples);
      blendChunk<Dest, blend>(p + done, samples, n, c);
    }
    return;
  }
  u64 u = u64(r.u), v = u64(r.v);
  for (int done = 0; done < r.count; done += kChunk) {
    const int n = std::min(kChunk, r.count - done);
    if constexpr (filter == QuadFilter::Nearest)
      sampleNearest(t, u, v, u64(r.du), u64(r.dv), n, samples);
    else
      sampleBilinear(t, u, v, u64(r.du), u64(r.dv), n, samples);
    blendChunk<Dest, blend>(p + done, samples, n, c);
    u += u64(r.du) * u64(n);
    v += u64(r.dv) * u64(n);
  }
}

// Each row function is one variant-picked call that holds its whole row loops.
#define QJ_ROW_FUNCTION(name, Dest, filter, blend)                                  \
  QJ_MULTIVERSION void name(const QuadRow* rows, int count, const QuadRowContext& c) { \
    for (int i = 0; i < count; ++i) drawRow<Dest, filter, blend>(rows[i], c);        \
  }
QJ_ROW_FUNCTION(row888NearestOpaque, Pixels888, QuadFilter::Nearest, QuadBlend::Opaque)
QJ_ROW_FUNCTION(row888NearestOver, Pixels888, QuadFilter::Nearest, QuadBlend::Over)
QJ_ROW_FUNCTION(row888NearestFactored, Pixels888, QuadFilter::Nearest, QuadBlend::Factored)
QJ_ROW_FUNCTION(row888NearestFade, Pixels888, QuadFilter::Nearest, QuadBlend::Fade)
QJ_ROW_FUNCTION(row888BilinearOpaque, Pixels888, QuadFilter::Bilinear, QuadBlend::Opaque)
QJ_ROW_FUNCTION(row888BilinearOver, Pixels888, QuadFilter::Bilinear, QuadBlend::Over)
QJ_ROW_FUNCTION(row888BilinearFactored, Pixels888, QuadFilter::Bilinear, QuadBlend::Factored)
QJ_ROW_FUNCTION(row565NearestOpaque, Pixels565, QuadFilter::Nearest, QuadBlend::Opaque)
QJ_ROW_FUNCTION(row565NearestOver, Pixels565, QuadFilter::Nearest, QuadBlend::Over)
QJ_ROW_FUNCTION(row565NearestFactored, Pixels565, QuadFilter::Nearest, QuadBlend::Factored)
QJ_ROW_FUNCTION(row565NearestFade, Pixels565, QuadFilter::Nearest, QuadBlend::Fade)
QJ_ROW_FUNCTION(row565BilinearOpaque, Pixels565, QuadFilter::Bilinear, QuadBlend::Opaque)
QJ_ROW_FUNCTION(row565BilinearOver, Pixels565, QuadFilter::Bilinear, QuadBlend::Over)
QJ_ROW_FUNCTION(row565BilinearFactored, Pixels565, QuadFilter::Bilinear, QuadBlend::Factored)
#undef QJ_ROW_FUNCTION

// By format, filter and blend, in the order of the enums. Bilinear samples are not all
// wholly covered or transparent, so they never fade: Over stands in.
constexpr QuadRowFunction kRowFunctions[2][2][4] = {
    {{row888NearestOpaque, row888NearestOver, row888NearestFactored, row888NearestFade},
     {row888BilinearOpaque, row888BilinearOver, row888BilinearFactored, row888BilinearOver}},
    {{row565NearestOpaque, row565NearestOver, row565NearestFactored, row565NearestFade},
     {row565BilinearOpaque, row565BilinearOver, row565BilinearFactored, row565BilinearOver}},
};

}  // namespace

QuadFactors quadFactorsOf(const QuadStyle& style) {
  QuadFactors f{};
  const std::uint32_t a = static_cast<std::uint32_t>(style.alpha);
  switch (style.source) {
    case BlendFactor::Zero:
    case BlendFactor::InverseDestinationAlpha: f.source = 0; break;
    case BlendFactor::One:
    case BlendFactor::DestinationAlpha: f.source = 255; break;
    case BlendFactor::SourceAlpha: f.source = a; break;
    case BlendFactor::InverseSourceAlpha: f.source = 255 - a; break;
  }
  switch (style.destination) {
    case BlendFactor::Zero:
    case BlendFactor::InverseDestinationAlpha: f.destinationBase = 0; f.destinationSign = 0; break;
    case BlendFactor::One:
    case BlendFactor::DestinationAlpha: f.destinationBase = 255; f.destinationSign = 0; break;
    case BlendFactor::SourceAlpha: f.destinationBase = 0; f.destinationSign = 1; break;
    case BlendFactor::InverseSourceAlpha: f.destinationBase = 255; f.destinationSign = -1; break;
  }
  return f;
}

QuadRowFunction quadRowFunction(PixelFormat format, QuadFilter filter, QuadBlend blend, QuadRowCode code) {
  if (code == QuadRowCode::Fastest)
    if (const QuadRowFunction f = quadRowFunctionAvx2(format, filter, blend)) return f;
  return kRowFunctions[format == PixelFormat::Rgb888 ? 0 : 1][filter == QuadFilter::Nearest ? 0 : 1]
                      [static_cast<int>(blend)];
}

}  // namespace qj
