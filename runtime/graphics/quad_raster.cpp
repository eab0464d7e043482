#include "graphics/quad_raster.h"

#include <algorithm>
#include <cmath>

namespace qj {

namespace {

using i64 = std::int64_t;

// Texture coordinates are stepped along a row in fixed point with 32 fraction bits, so
// a 16384-pixel row drifts by well under a thousandth of a texel.
constexpr int kFractionBits = 32;
constexpr double kFixedOne = 4294967296.0;
constexpr i64 kFixedHalf = i64(1) << (kFractionBits - 1);

i64 toFixed(double v) {
  const double scaled = std::floor(v * kFixedOne + 0.5);
  return static_cast<i64>(std::clamp(scaled, -4.0e18, 4.0e18));
}

// The texel coordinates (u, v) of surface point (x, y): u = ux x + uy y + u0, likewise v.
struct TextureMap {
  double ux, uy, u0, vx, vy, v0;
};

// The map taking the surface points d[0..2] to the texture points t[0..2]; false when
// the three points enclose no area. Each coefficient is one division of exact products,
// so a quad of the texture's own size maps with steps of exactly one texel.
bool mapThrough(const QuadPoint (&d)[3], const QuadPoint (&t)[3], TextureMap& m) {
  const double ax = d[1].x - d[0].x, ay = d[1].y - d[0].y;
  const double bx = d[2].x - d[0].x, by = d[2].y - d[0].y;
  const double det = ax * by - bx * ay;
  if (!std::isfinite(det) || std::abs(det) < 1e-9) return false;
  const double du1 = t[1].x - t[0].x, du2 = t[2].x - t[0].x;
  const double dv1 = t[1].y - t[0].y, dv2 = t[2].y - t[0].y;
  m.ux = (du1 * by - du2 * ay) / det;
  m.uy = (du2 * ax - du1 * bx) / det;
  m.vx = (dv1 * by - dv2 * ay) / det;
  m.vy = (dv2 * ax - dv1 * bx) / det;
  m.u0 = t[0].x - m.ux * d[0].x - m.uy * d[0].y;
  m.v0 = t[0].y - m.vx * d[0].x - m.vy * d[0].y;
  return true;
}

// ---- Pixels ----------------------------------------------------------------------

// x / 255 rounded, for x in 0..65535.
inline std::uint32_t div255(std::uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}
// The same on two 16-bit lanes at bits 0 and 16.
inline std::uint32_t div255Lanes(std::uint32_t x) {
  x += 0x00800080u;
  return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// a + (b - a) * f / 256 on each byte, f = 0..255 the weight of b; a == b gives a exactly.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
  const std::uint32_t g = 256 - f;
  const std::uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  const std::uint32_t ag = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
  return rb | ag;
}

// Premultiplied sample s over destination colour d (0x00RRGGBB) at quad alpha `alpha`
// with the default factors: s x alpha + d x (255 - coverage x alpha), one rounding.
inline std::uint32_t over(std::uint32_t d, std::uint32_t s, std::uint32_t alpha) {
  const std::uint32_t inverse = 255 - div255((s >> 24) * alpha);
  const std::uint32_t rb = (s & 0x00FF00FFu) * alpha + (d & 0x00FF00FFu) * inverse;
  const std::uint32_t g = ((s >> 8) & 0xFFu) * alpha + ((d >> 8) & 0xFFu) * inverse;
  return div255Lanes(rb) | (div255(g) << 8);
}

// Any pair of factors, channel by channel.
struct Factors {
  std::uint32_t source;          // times the premultiplied colour (coverage included)
  std::uint32_t destinationBase; // destination factor = base + sign x source alpha
  int destinationSign;
};

Factors factorsOf(const QuadStyle& style) {
  Factors f{};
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

inline std::uint32_t blendFactors(std::uint32_t d, std::uint32_t s, std::uint32_t alpha,
                                  const Factors& f) {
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
  static std::uint32_t load(Pixel p) {
    const std::uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
  }
  static Pixel store(std::uint32_t c) {
    return static_cast<Pixel>((((c >> 19) & 31) << 11) | (((c >> 10) & 63) << 5) | ((c >> 3) & 31));
  }
};

// ---- Sampling ----------------------------------------------------------------------

struct NearestSampler {
  static std::uint32_t at(const QuadTexture& t, i64 u, i64 v) {
    const i64 x = std::clamp<i64>(u >> kFractionBits, 0, t.width - 1);
    const i64 y = std::clamp<i64>(v >> kFractionBits, 0, t.height - 1);
    return t.texels[y * t.width + x];
  }
};

// Texel centres sit at half-integer coordinates: the four around the sample point.
struct BilinearSampler {
  static std::uint32_t at(const QuadTexture& t, i64 u, i64 v) {
    const i64 su = u - kFixedHalf, sv = v - kFixedHalf;
    const i64 x = su >> kFractionBits, y = sv >> kFractionBits;
    const auto fx = static_cast<std::uint32_t>((su >> (kFractionBits - 8)) & 0xFF);
    const auto fy = static_cast<std::uint32_t>((sv >> (kFractionBits - 8)) & 0xFF);
    const i64 x0 = std::clamp<i64>(x, 0, t.width - 1), x1 = std::clamp<i64>(x + 1, 0, t.width - 1);
    const i64 y0 = std::clamp<i64>(y, 0, t.height - 1), y1 = std::clamp<i64>(y + 1, 0, t.height - 1);
    const std::uint32_t* r0 = t.texels + y0 * t.width;
    const std::uint32_t* r1 = t.texels + y1 * t.width;
    return mix(mix(r0[x0], r0[x1], fx), mix(r1[x0], r1[x1], fx), fy);
  }
};

// ---- Rows ----------------------------------------------------------------------------

// One row of a quad, clipped: `count` pixels from `dest`, texture point (u, v) at the
// first one's centre, stepped by (du, dv) per pixel.
struct QuadRow {
  std::uint8_t* dest;
  int count;
  i64 u, v, du, dv;
};

enum class Mode { Opaque, Over, Factored };

template <class Dest, class Sampler, Mode mode>
void drawRow(const QuadRow& r, const QuadTexture& t, std::uint32_t alpha, const Factors& f) {
  auto* p = reinterpret_cast<typename Dest::Pixel*>(r.dest);
  i64 u = r.u, v = r.v;
  for (int i = 0; i < r.count; ++i, u += r.du, v += r.dv) {
    const std::uint32_t s = Sampler::at(t, u, v);
    const std::uint32_t coverage = s >> 24;
    if (coverage == 0) continue;
    if constexpr (mode == Mode::Opaque) {
      p[i] = coverage == 255 ? Dest::store(s) : Dest::store(over(Dest::load(p[i]), s, 255));
    } else if constexpr (mode == Mode::Over) {
      p[i] = Dest::store(over(Dest::load(p[i]), s, alpha));
    } else {
      p[i] = Dest::store(blendFactors(Dest::load(p[i]), s, alpha, f));
    }
  }
}

using RowFunction = void (*)(const QuadRow&, const QuadTexture&, std::uint32_t, const Factors&);

template <class Dest, class Sampler>
RowFunction rowFunctionFor(Mode mode) {
  switch (mode) {
    case Mode::Opaque: return drawRow<Dest, Sampler, Mode::Opaque>;
    case Mode::Over: return drawRow<Dest, Sampler, Mode::Over>;
    case Mode::Factored: break;
  }
  return drawRow<Dest, Sampler, Mode::Factored>;
}

template <class Dest>
RowFunction rowFunctionFor(QuadFilter filter, Mode mode) {
  return filter == QuadFilter::Nearest ? rowFunctionFor<Dest, NearestSampler>(mode)
                                       : rowFunctionFor<Dest, BilinearSampler>(mode);
}

// ---- Coverage ------------------------------------------------------------------------

// Every row of the convex polygon p[0..n-1] on the surface: the pixels whose centres lie
// inside, with the texture map applied at the first one.
void drawPolygon(Surface& dest, const QuadPoint* p, int n, const TextureMap& m,
                 const QuadTexture& t, RowFunction row, std::uint32_t alpha, const Factors& f) {
  double top = p[0].y, bottom = p[0].y;
  for (int i = 1; i < n; ++i) {
    top = std::min(top, p[i].y);
    bottom = std::max(bottom, p[i].y);
  }
  const double h = dest.height, w = dest.width;
  const int y0 = static_cast<int>(std::clamp(std::ceil(top - 0.5), 0.0, h));
  const int y1 = static_cast<int>(std::clamp(std::ceil(bottom - 0.5), 0.0, h));
  const i64 du = toFixed(m.ux), dv = toFixed(m.vx);
  for (int y = y0; y < y1; ++y) {
    const double yc = y + 0.5;
    double left = INFINITY, right = -INFINITY;
    for (int i = 0; i < n; ++i) {
      const QuadPoint& a = p[i];
      const QuadPoint& b = p[(i + 1) % n];
      // Each edge holds its upper end and not its lower one, so a row through a corner
      // meets the outline once per side.
      if ((a.y <= yc && yc < b.y) || (b.y <= yc && yc < a.y)) {
        const double x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    if (!(left < right)) continue;
    const double x0 = std::clamp(std::ceil(left - 0.5), 0.0, w);
    const double x1 = std::clamp(std::ceil(right - 0.5), 0.0, w);
    if (!(x0 < x1)) continue;
    const double xc = x0 + 0.5;
    QuadRow r;
    r.dest = dest.row(y) + static_cast<i64>(x0) * dest.bytesPerPixel();
    r.count = static_cast<int>(x1 - x0);
    r.u = toFixed(m.ux * xc + m.uy * yc + m.u0);
    r.v = toFixed(m.vx * xc + m.vy * yc + m.v0);
    r.du = du;
    r.dv = dv;
    row(r, t, alpha, f);
  }
}

bool isParallelogram(const QuadCorners& c) {
  const double ex = c[0].x + c[2].x - c[1].x - c[3].x;
  const double ey = c[0].y + c[2].y - c[1].y - c[3].y;
  const double size = std::abs(c[2].x - c[0].x) + std::abs(c[2].y - c[0].y) +
                      std::abs(c[3].x - c[1].x) + std::abs(c[3].y - c[1].y);
  return std::abs(ex) + std::abs(ey) <= 1e-9 * (size + 1.0);
}

}  // namespace

bool isBlendFactor(int value) {
  switch (value) {
    case 1: case 2: case 5: case 6: case 7: case 8: return true;
    default: return false;
  }
}

void prepareQuadTexels(const Surface& source, std::uint32_t keyPixel,
                       std::vector<std::uint32_t>& texels) {
  texels.resize(static_cast<std::size_t>(source.width) * source.height);
  std::uint32_t* out = texels.data();
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < source.width; ++x, ++out) {
      const std::uint32_t pixel = source.pixelAt(x, y);
      if (pixel == keyPixel) {
        *out = 0;
      } else if (source.format == PixelFormat::Rgb888) {
        *out = 0xFF000000u | (pixel & 0xFFFFFFu);
      } else {
        *out = 0xFF000000u | Pixels565::load(static_cast<std::uint16_t>(pixel));
      }
    }
  }
}

void drawQuad(Surface& dest, const QuadTexture& texture, const QuadCorners& corners,
              const QuadStyle& style) {
  if (dest.empty() || texture.width <= 0 || texture.height <= 0 || !texture.texels) return;
  for (const QuadPoint& c : corners)
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return;
  const auto alpha = static_cast<std::uint32_t>(std::clamp(style.alpha, 0, 255));
  const bool defaultFactors = style.source == BlendFactor::SourceAlpha &&
                              style.destination == BlendFactor::InverseSourceAlpha;
  if (defaultFactors && alpha == 0) return;
  const Mode mode = !defaultFactors ? Mode::Factored : alpha == 255 ? Mode::Opaque : Mode::Over;
  const RowFunction row = dest.format == PixelFormat::Rgb888
                              ? rowFunctionFor<Pixels888>(style.filter, mode)
                              : rowFunctionFor<Pixels565>(style.filter, mode);
  const Factors factors = factorsOf(style);
  const double w = texture.width, h = texture.height;
  const QuadPoint topLeft{0, 0}, topRight{w, 0}, bottomRight{w, h}, bottomLeft{0, h};
  TextureMap m;
  if (isParallelogram(corners)) {
    if (!mapThrough({corners[0], corners[1], corners[3]}, {topLeft, topRight, bottomLeft}, m)) return;
    drawPolygon(dest, corners.data(), 4, m, texture, row, alpha, factors);
    return;
  }
  const QuadPoint first[3] = {corners[0], corners[1], corners[2]};
  const QuadPoint second[3] = {corners[0], corners[2], corners[3]};
  if (mapThrough(first, {topLeft, topRight, bottomRight}, m))
    drawPolygon(dest, first, 3, m, texture, row, alpha, factors);
  if (mapThrough(second, {topLeft, bottomRight, bottomLeft}, m))
    drawPolygon(dest, second, 3, m, texture, row, alpha, factors);
}

}  // namespace qj
