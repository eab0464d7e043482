// The block-letter banner of VOXTRELLA shared by bannercycle, bannerstatic and
// bannerblink: seven rows of nine segments, each segment one row of one letter's glyph.
#pragma once

#include <array>

namespace banners {

constexpr int kRows = 7;
constexpr int kSegments = 9;
constexpr int kRowWidth = 68;  // characters in one banner row

using Segments = std::array<const char*, kSegments>;
using Colours = std::array<int, kSegments>;  // front colour of each segment, on black

extern const std::array<Segments, kRows> kVoxtrella;

// Prints one banner row: segments 1 to 8 without a line break, segment 9 with one.
void printRow(const Segments& segments, const Colours& colours);

}  // namespace banners
