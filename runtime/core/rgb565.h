// 16-bit pixels RRRRRGGGGGGBBBBB, the one place they are packed and unpacked. Packing keeps
// the top 5, 6 and 5 bits of 8-bit red, green and blue. Unpacking widens each component by
// repeating its top bits below it (5 bits abcde become abcdeabc, 6 bits abcdef become
// abcdefab), so 0 and the largest value become 0 and 255, and a widened pixel packs back to
// itself.
#pragma once

#include <cstdint>

namespace qj {

// From 8-bit components (0..255 each).
constexpr std::uint16_t pack565(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return static_cast<std::uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
}

// From an 8-8-8 pixel 0x..RRGGBB (the top byte is ignored).
constexpr std::uint16_t rgb565From888(std::uint32_t pixel) {
  return pack565((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// To an 8-8-8 pixel 0x00RRGGBB.
constexpr std::uint32_t rgb888From565(std::uint16_t pixel) {
  const std::uint32_t r = pixel >> 11, g = (pixel >> 5) & 63, b = pixel & 31;
  return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

// `count` pixels widened as rgb888From565 does, for loops that widen whole rows (a frame
// shown in 32 bits). Loops that go on in 32-bit parts (blending) widen fastest in
// rgb888From565's form; a row on its own goes twice as fast in 16-bit parts.
void rgb888RowFrom565(const std::uint16_t* from, std::uint32_t* to, int count);

}  // namespace qj
