// Row loops of textured quads written by hand for AVX2, where the compiler's own vector
// code of the portable loops is slow (64-bit coordinates stepped and narrowed lane by
// lane, the samples stored and read back). Each gives exactly the portable loop's pixels.
#pragma once

#include "graphics/pixels/quad_rows.h"

namespace qj {

// The hand-written row function for these rows, or null where there is none: no such
// loop, a processor without AVX2, or a build for elsewhere (the web).
QuadRowFunction quadRowFunctionAvx2(PixelFormat format, QuadFilter filter, QuadBlend blend);

}  // namespace qj
