// The row loop of the nearest-neighbour stretch (BlitMode::Stretch).
#pragma once

#include "graphics/pixels/blit.h"

namespace qj {

// Draws a Stretch record with at least one pixel.
void stretchRows(const BlitRecord& blit);

}  // namespace qj
