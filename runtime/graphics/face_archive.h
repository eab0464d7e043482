// Faces as bytes: the glyphs of loaded faces written out by the native build, to be read
// back where no font files or FreeType are at hand (a web build).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/font.h"

namespace qj {

struct ArchivedFace {
  FontRequest request;
  std::unique_ptr<Font> font;
};

std::vector<std::uint8_t> writeFaceArchive(const std::vector<const ArchivedFace*>& faces);
// The faces of an archive; empty when the bytes are not one.
std::vector<ArchivedFace> readFaceArchive(const std::uint8_t* data, std::size_t size);

}  // namespace qj
