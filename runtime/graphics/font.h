// Faces found with fontconfig and rendered with FreeType into a glyph cache of the 256
// Latin-1 characters, each glyph the first time it is measured or drawn. The default face
// is rendered without antialiasing, so every pixel it sets is exactly the front colour.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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

// A run of whole-coverage pixels in one row of a glyph's bitmap.
struct GlyphSpan {
  int row = 0, first = 0, length = 0;
};

struct FontRequest {
  std::string family;
  int pixelSize = 0;
  bool bold = false;
  bool smooth = false;
};

// Where the glyphs of a face come from, one at a time (a face file kept open).
class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  virtual Glyph render(unsigned char c) = 0;
};

class Font {
 public:
  Font() = default;  // no glyphs: texts are empty
  // The face that matches `family`, `pixelSize` pixels high; nullptr when nothing can be
  // loaded. Where faces come from depends on the build: the system's fonts (fontconfig
  // and FreeType), or the glyphs rendered ahead of time into a web build. A face file
  // known to hold the family (`knownFile`) is opened straight, where it is there, without
  // asking fontconfig.
  static std::unique_ptr<Font> load(const std::string& family, int pixelSize, bool bold,
                                    bool smooth, const char* knownFile = nullptr);
  static std::unique_ptr<Font> fromGlyphs(int height, const std::array<Glyph, 256>& glyphs);
  // Told of every face loaded (the tool that renders a web build's glyphs listens).
  static std::function<void(const FontRequest&, const Font&)>& loadObserver();
  // The crisp face every drawing target starts with (loaded once per process).
  static const Font& standard();

  int height() const { return height_; }  // the text cell's height
  int widthOf(const std::string& text) const;
  const Glyph& glyph(unsigned char c) const {
    if (!rendered_[c]) render(c);
    return glyphs_[c];
  }

  // Draws text with its cell's top-left at (x, y); fills the cell with `back` unless
  // `transparent`; returns the x after the text.
  std::int64_t draw(Surface& target, std::int64_t x, std::int64_t y, const std::string& text,
                    int front, int back, bool transparent) const;

 private:
  static std::unique_ptr<Font> loadFace(const std::string& family, int pixelSize, bool bold,
                                        bool smooth, const char* knownFile);
  // A face whose glyphs `source` renders when first asked for.
  Font(int height, std::shared_ptr<GlyphSource> source)
      : height_(height), rendered_(), source_(std::move(source)) {}
  void render(unsigned char c) const;
  void findSpans(unsigned char c) const;
  // The pixel each coverage makes in front over back on a surface of `target`'s format.
  const std::uint32_t* inkOver(const Surface& target, int front, int back) const;
  // Opaque text on an 8-8-8 surface, cell by cell; false, drawing nothing, for other
  // surfaces and for text with a glyph that reaches into the cell after its own.
  bool drawCells(Surface& target, std::int64_t x, std::int64_t y, const std::string& text,
                 int front, int back, std::int64_t& pen) const;

  int height_ = 0;
  // The glyph cache: a copy of a face shares its source, and each renders into its own.
  mutable std::array<Glyph, 256> glyphs_;
  mutable std::bitset<256> rendered_ = std::bitset<256>().set();
  // A crisp glyph (coverage all 0 or 255) is drawn as its spans, a few stores a row
  // instead of a test of every pixel of its box; the others pixel by pixel.
  mutable std::array<std::vector<GlyphSpan>, 256> spans_;
  mutable std::bitset<256> crisp_;
  std::shared_ptr<GlyphSource> source_;
  // The last few pairs of colours text was drawn in, with their pixels of each coverage.
  struct InkTable {
    int front = -1, back = -1;
    PixelFormat format = PixelFormat::Rgb888;
    std::array<std::uint32_t, 256> pixels{};
  };
  mutable std::array<InkTable, 4> inkTables_;
  mutable std::size_t nextInkTable_ = 0;
};

}  // namespace qj
