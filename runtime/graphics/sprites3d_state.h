// The run's 3D sprites: each a texture sprite's number with the geometry of its next
// show, plus the pass and its drawing style.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/object_table.h"
#include "core/surface_table.h"
#include "graphics/pixels/quad_opaque.h"
#include "graphics/pixels/quad_raster.h"

namespace qj {

struct Sprite3D {
  int texture = 0;         // the sprite number, looked up at every show
  enum class Shape : std::uint8_t { TextureSize, Scaled, Warped } shape = Shape::TextureSize;
  int width = 0, height = 0;  // when Scaled
  QuadCorners warp{};         // when Warped: offsets from the show point
  double degrees = 0;         // clockwise about the quad's centre, kept in 0..360
};

// The texels last prepared from one texture sprite, kept while its pixels stay as they
// were (same surface, same drawing version, same key).
struct QuadTexelCache {
  const SurfaceEntry* entry = nullptr;
  std::uint32_t version = 0;
  std::uint32_t keyPixel = 0;
  int width = 0, height = 0;
  std::vector<std::uint32_t> texels;
  bool uniform = false;  // all texels the same
  QuadOpaqueBounds opaque;
};

struct Sprites3DState {
  bool inPass = false;
  QuadStyle style;  // filter and blend factors; the alpha is each show's own
  ObjectTable<Sprite3D> sprites;
  std::map<int, QuadTexelCache> texels;  // by texture sprite number
};

}  // namespace qj
