// A picture made smaller by averaging: every pixel of the smaller picture is the mean of
// the source area it covers, weighted by how much of each source pixel lies in it, so
// that thin lines and small text stay legible where dropping pixels would lose them.
// Pure code on byte buffers (what a web page's canvas holds).
#pragma once

#include <cstdint>

namespace qj {

// `rgba` (width x height pixels of bytes R, G, B, A) averaged down into `out` (outWidth x
// outHeight, at most the source's size each way; alpha comes out opaque). Each mean is
// rounded to the nearest byte, halves up. Returns false, writing nothing, for sizes out
// of that range or a source of more than 9e8 pixels.
bool averageDown(const std::uint8_t* rgba, int width, int height, std::uint8_t* out, int outWidth,
                 int outHeight);

}  // namespace qj
