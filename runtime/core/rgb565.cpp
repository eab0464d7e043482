#include "core/rgb565.h"

#include "core/multiversion.h"

namespace qj {

// The repeat as a multiply (r * 33 >> 2 is r << 3 | r >> 2, g * 65 >> 4 is g << 2 | g >> 4)
// with every part within 16 bits, so that a vector operation widens twice the pixels it
// would in 32.
QJ_MULTIVERSION void rgb888RowFrom565(const std::uint16_t* __restrict from, std::uint32_t* __restrict to,
                                      int count) {
  for (int x = 0; x < count; ++x) {
    const std::uint16_t p = from[x];
    const auto red = static_cast<std::uint16_t>(((p >> 11) * 33u) >> 2);
    const auto greenBlue = static_cast<std::uint16_t>(((((p >> 5) & 63u) * 65u) >> 4 << 8) | (((p & 31u) * 33u) >> 2));
    to[x] = std::uint32_t{red} << 16 | greenBlue;
  }
}

}  // namespace qj
