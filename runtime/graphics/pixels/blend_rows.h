// The row loops of the blended copies (the Blend blit and the 3D pass): a sprite mixed into the screen by an intensity,
// and the additive saturating mix of the 3D pass's blend factors (5, 7). Each has a
// per-channel rule that states the arithmetic and a row loop that must give the same
// pixels.
#pragma once

#include <cstdint>

#include "core/surface.h"

namespace qj {

// sprite * i / 256 + screen * (256 - i) / 256, each division truncating, kept in 0..255.
// `intensity` is used as given (the caller makes 0 or less count as 1).
int blendedChannel(int sprite, int screen, int intensity);
// screen + sprite * alpha / 255 (truncating), saturating at 255; alpha 0..255.
int addedChannel(int sprite, int screen, int alpha);

// One row of 0x00RRGGBB pixels, blended into `to`; pixels of `from` that are exactly black
// leave `to` unchanged. intensity >= 1.
void blendRow(std::uint32_t* to, const std::uint32_t* from, std::int64_t n, int intensity);
// One row added into `to` at `alpha` (0..255); black pixels of `from` add nothing.
void addSaturatingRow(std::uint32_t* to, const std::uint32_t* from, std::int64_t n, int alpha);

}  // namespace qj
