// Faces found with fontconfig and rendered with FreeType into a glyph cache of the 256
// Latin-1 characters. The default face is rendered without antialiasing, so every pixel
// it sets is exactly the front colour.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/surface.h"

namespace qj {

struct Glyph {
  int left = 0;     // from the pen position to the bitmap's first column
  int top = 0;      // from the cell's top to the bitmap's first row
  int width = 0, rows = 0;
  int advance = 0;  // pixels to the next pen position
  std::vector<std::uint8_t> coverage;  // rows x width, 0..255 (0 or 255 when crisp)
};

class Font {
 public:
  // The face that fontconfig matches for `family`, `pixelSize` pixels high; nullptr
  // when nothing can be loaded.
  static std::unique_ptr<Font> load(const std::string& family, int pixelSize, bool bold,
                                    bool smooth);
  // The crisp face every drawing target starts with (loaded once per process).
  static const Font& standard();

  int height() const { return height_; }  // the text cell's height
  int widthOf(const std::string& text) const;
  const Glyph& glyph(unsigned char c) const { return glyphs_[c]; }

  // Draws text with its cell's top-left at (x, y); fills the cell with `back` unless
  // `transparent`; returns the x after the text.
  std::int64_t draw(Surface& target, std::int64_t x, std::int64_t y, const std::string& text,
                    int front, int back, bool transparent) const;

 private:
  int height_ = 0;
  std::array<Glyph, 256> glyphs_;
};

}  // namespace qj
