// Faces found with fontconfig and rendered with FreeType into a glyph cache of the 256
// Latin-1 characters. The default face is rendered without antialiasing, so every pixel
// it sets is exactly the front colour.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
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

struct FontRequest {
  std::string family;
  int pixelSize = 0;
  bool bold = false;
  bool smooth = false;
};

class Font {
 public:
  // The face that matches `family`, `pixelSize` pixels high; nullptr when nothing can be
  // loaded. Where faces come from depends on the build: the system's fonts (fontconfig
  // and FreeType), or the glyphs rendered ahead of time into a web build.
  static std::unique_ptr<Font> load(const std::string& family, int pixelSize, bool bold,
                                    bool smooth);
  static std::unique_ptr<Font> fromGlyphs(int height, const std::array<Glyph, 256>& glyphs);
  // Told of every face loaded (the tool that renders a web build's glyphs listens).
  static std::function<void(const FontRequest&, const Font&)>& loadObserver();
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
  static std::unique_ptr<Font> loadFace(const std::string& family, int pixelSize, bool bold,
                                        bool smooth);
  int height_ = 0;
  std::array<Glyph, 256> glyphs_;
};

}  // namespace qj
