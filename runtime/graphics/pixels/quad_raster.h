// Textured quads: a texture mapped onto four corners and blended over a surface, the
// drawing behind 3D sprites. Pure pixel work, no run state.
//
// Geometry: corners are points in the surface's continuous coordinates, pixel (x, y)
// covering [x, x+1) x [y, y+1). A pixel is drawn when its centre (x + 0.5, y + 0.5) lies
// inside the quad (left and top edges inside, right and bottom edges outside, so quads
// that share an edge share no pixel), and it samples the texture at the point its centre
// maps to. A quad whose corners form a parallelogram (every scaled or turned rectangle)
// maps the texture affinely as a whole; any other quad is drawn as the two triangles
// (top-left, top-right, bottom-right) and (top-left, bottom-right, bottom-left).
// So an unturned quad of the texture's own size reproduces its texels exactly.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/surface.h"

namespace qj {

struct QuadOpaqueBounds;

// Texels as premultiplied 0xAARRGGBB, row after row: alpha 255 for a colour, and 0
// (all bits clear) for a key-colour texel, which is transparent.
struct QuadTexture {
  int width = 0;
  int height = 0;
  const std::uint32_t* texels = nullptr;
  bool uniform = false;  // every texel the same: each sample is that texel, by either filter
  bool solid = false;    // every texel either transparent or of alpha 255
  const QuadOpaqueBounds* opaque = nullptr;  // where the visible texels lie, when known
};

// The texels of `source` with pixels equal to `keyPixel` (in its format) transparent;
// true when they are all the same.
bool prepareQuadTexels(const Surface& source, std::uint32_t keyPixel,
                       std::vector<std::uint32_t>& texels);

struct QuadPoint {
  double x = 0, y = 0;
};
// Texture top-left, top-right, bottom-right, bottom-left.
using QuadCorners = std::array<QuadPoint, 4>;

enum class QuadFilter : std::uint8_t {
  Nearest,   // the texel under the sample point
  Bilinear,  // the four texels around it weighted, clamped at the texture's edges
};

// Blend factors by their conventional numbers. The screen has no alpha channel, so
// destination alpha counts as full.
enum class BlendFactor : std::uint8_t {
  Zero = 1,
  One = 2,
  SourceAlpha = 5,
  InverseSourceAlpha = 6,
  DestinationAlpha = 7,
  InverseDestinationAlpha = 8,
};
bool isBlendFactor(int value);

struct QuadStyle {
  QuadFilter filter = QuadFilter::Nearest;
  int alpha = 255;  // opacity of the whole quad, 0..255
  BlendFactor source = BlendFactor::SourceAlpha;
  BlendFactor destination = BlendFactor::InverseSourceAlpha;
};

// Draws the texture onto `corners` over `dest`, clipped to it. Each channel becomes
// source x source factor + destination x destination factor (capped at 255), where the
// source is the sampled colour (a key-colour texel contributing nothing) and source
// alpha is the sample's coverage times the style's alpha. With the default factors a
// fully covered sample at alpha 255 replaces the pixel exactly.
void drawQuad(Surface& dest, const QuadTexture& texture, const QuadCorners& corners,
              const QuadStyle& style);

}  // namespace qj
