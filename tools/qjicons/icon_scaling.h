// Scaling a square icon down to the sizes of the desktop's icon theme: each target pixel is
// the area-weighted mean of the source pixels it covers, in premultiplied alpha, so edges of
// transparent icons do not darken and a whole factor gives the plain mean of each block.
#pragma once

#include <cstdint>
#include <vector>

namespace qjicons {

struct Rgba {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // 4 bytes a pixel, rows top to bottom
};

// `source` scaled to size x size (size at most the source's sides).
Rgba scaledDown(const Rgba& source, int size);

}  // namespace qjicons
