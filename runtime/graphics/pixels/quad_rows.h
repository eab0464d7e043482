// The row loops of textured quads: one clipped row of a quad sampled from its texture
// and blended over the surface. Each row is taken in chunks: the samples of a chunk are
// gathered first, then blended, two plain loops that the compiler turns into vector code.
#pragma once

#include <cstdint>
#include <vector>

#include "core/surface.h"
#include "graphics/pixels/quad_raster.h"

namespace qj {

// Texture coordinates in fixed point with 32 fraction bits, so that a 16384-pixel row
// drifts by well under a thousandth of a texel.
inline constexpr int kQuadFractionBits = 32;

// One row of a quad, clipped: `count` pixels from `dest`, texture point (u, v) at the
// first one's centre, stepped by (du, dv) per pixel.
struct QuadRow {
  std::uint8_t* dest;
  int count;
  std::int64_t u, v, du, dv;
};

// How a sample meets the pixel under it: the default factors at alpha 255 or below, or
// any pair of factors. Fade is Over for nearest samples of a solid texture: each sample
// is transparent or wholly covered, so the pixel keeps one weight, 255 - alpha.
enum class QuadBlend : std::uint8_t { Opaque, Over, Factored, Fade };

struct QuadFactors {
  std::uint32_t source;           // times the premultiplied colour (coverage included)
  std::uint32_t destinationBase;  // destination factor = base + sign x source alpha
  int destinationSign;
};
QuadFactors quadFactorsOf(const QuadStyle& style);

// The bilinear samples of one quad's texture rows mixed along a row, kept while rows of
// the quad run along texture rows (dv = 0) with the same start and step: every row of an
// unturned quad then takes two of them and mixes only across.
struct QuadRowMixes {
  std::int64_t u = 0, du = 0;
  int count = -1;
  std::vector<std::uint32_t> mixed;  // texture height x count
  std::vector<std::uint8_t> ready;   // per texture row
};

struct QuadRowContext {
  const QuadTexture* texture;
  std::uint32_t alpha;  // 0..255
  QuadFactors factors;
  QuadRowMixes* mixes;  // null: no mixes kept
};

// Draws rows[0..count-1], rows of one polygon, in order.
using QuadRowFunction = void (*)(const QuadRow* rows, int count, const QuadRowContext&);
// Which loops a row function may take: the fastest this processor runs, or the portable
// ones that every build has (the others must give their pixels exactly).
enum class QuadRowCode : std::uint8_t { Fastest, Portable };
QuadRowFunction quadRowFunction(PixelFormat format, QuadFilter filter, QuadBlend blend,
                                QuadRowCode code = QuadRowCode::Fastest);

}  // namespace qj
