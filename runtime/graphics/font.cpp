#include "graphics/font.h"

#include <algorithm>
#include <cstdio>

#include "graphics/pixels/pixel_runs.h"
#include "graphics/pixels/raster.h"

namespace qj {

namespace {

// Coverage c (1..254) of the front colour over a pixel: each component mixed and rounded.
std::uint32_t blendedPixel(const Surface& s, std::uint32_t under, int front, int c) {
  const int base = s.colourOf(under);
  int mixed = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int f = (front >> shift) & 0xFF, u = (base >> shift) & 0xFF;
    mixed |= ((u * (255 - c) + f * c + 127) / 255) << shift;
  }
  return s.pixelOf(mixed);
}

// One glyph's bitmap with its top-left at (gx, gy), partly or wholly on the surface.
template <class P>
void drawGlyph(Surface& s, const Glyph& g, std::int64_t gx, std::int64_t gy, int front,
               std::uint32_t ink) {
  const int row0 = static_cast<int>(std::max<std::int64_t>(0, -gy));
  const int row1 = static_cast<int>(std::min<std::int64_t>(g.rows, s.height - gy));
  const int col0 = static_cast<int>(std::max<std::int64_t>(0, -gx));
  const int col1 = static_cast<int>(std::min<std::int64_t>(g.width, s.width - gx));
  for (int row = row0; row < row1; ++row) {
    P* to = reinterpret_cast<P*>(s.row(static_cast<int>(gy + row))) + (gx + col0);
    const std::uint8_t* cov = g.coverage.data() + static_cast<std::size_t>(row) * g.width;
    for (int col = col0; col < col1; ++col, ++to) {
      const std::uint8_t c = cov[col];
      if (c == 255)
        *to = static_cast<P>(ink);
      else if (c != 0)
        *to = static_cast<P>(blendedPixel(s, *to, front, c));
    }
  }
}

// A crisp glyph's spans with its bitmap's top-left at (gx, gy), partly or wholly on the
// surface.
template <class P>
void drawSpans(Surface& s, const std::vector<GlyphSpan>& spans, std::int64_t gx, std::int64_t gy,
               std::uint32_t ink) {
  for (const GlyphSpan& span : spans) {
    const std::int64_t y = gy + span.row;
    const std::int64_t x0 = std::max<std::int64_t>(gx + span.first, 0);
    const std::int64_t x1 = std::min<std::int64_t>(gx + span.first + span.length, s.width);
    if (y < 0 || y >= s.height || x0 >= x1) continue;
    setPixels(reinterpret_cast<P*>(s.row(static_cast<int>(y))) + x0, x1 - x0, ink);
  }
}

}  // namespace

std::unique_ptr<Font> Font::load(const std::string& family, int pixelSize, bool bold,
                                 bool smooth, const char* knownFile) {
  if (pixelSize < 1 || pixelSize > 2000) return nullptr;
  std::unique_ptr<Font> font = loadFace(family, pixelSize, bold, smooth, knownFile);
  if (font && loadObserver()) loadObserver()(FontRequest{family, pixelSize, bold, smooth}, *font);
  return font;
}

std::unique_ptr<Font> Font::fromGlyphs(int height, const std::array<Glyph, 256>& glyphs) {
  auto font = std::make_unique<Font>();
  font->height_ = height;
  font->glyphs_ = glyphs;
  for (int c = 0; c < 256; ++c) font->findSpans(static_cast<unsigned char>(c));
  return font;
}

std::function<void(const FontRequest&, const Font&)>& Font::loadObserver() {
  static std::function<void(const FontRequest&, const Font&)> observer;
  return observer;
}

const Font& Font::standard() {
  static const std::unique_ptr<Font> font = [] {
    constexpr const char* kStandardFamily = "Liberation Sans";
    // Where the fonts package the programs depend on (fonts-liberation2) puts that face:
    // opened from there, the first text waits for no fontconfig set-up, which reads
    // dozens of configuration files. Without the file, fontconfig finds the family.
    constexpr const char* kStandardFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    constexpr int kStandardPixels = 13;
    auto f = load(kStandardFamily, kStandardPixels, false, false, kStandardFile);
    if (!f) {
      std::fprintf(stderr, "quickjolt: no font found for \"%s\"; texts stay empty\n",
                   kStandardFamily);
      f = std::make_unique<Font>();
    }
    return f;
  }();
  return *font;
}

void Font::render(unsigned char c) const {
  if (source_) glyphs_[c] = source_->render(c);
  rendered_.set(c);
  findSpans(c);
}

void Font::findSpans(unsigned char c) const {
  const Glyph& g = glyphs_[c];
  std::vector<GlyphSpan> spans;
  crisp_.reset(c);
  for (int row = 0; row < g.rows; ++row) {
    const std::uint8_t* cov = g.coverage.data() + static_cast<std::size_t>(row) * g.width;
    for (int col = 0; col < g.width;) {
      if (cov[col] != 0 && cov[col] != 255) return;  // drawn pixel by pixel
      const int first = col;
      while (col < g.width && cov[col] == 255) ++col;
      if (col > first) spans.push_back(GlyphSpan{row, first, col - first});
      else ++col;
    }
  }
  spans_[c] = std::move(spans);
  crisp_.set(c);
}

int Font::widthOf(const std::string& text) const {
  std::int64_t w = 0;
  for (unsigned char c : text) w += glyph(c).advance;
  return static_cast<int>(std::min<std::int64_t>(w, INT32_MAX));
}

std::int64_t Font::draw(Surface& target, std::int64_t x, std::int64_t y, const std::string& text,
                        int front, int back, bool transparent) const {
  const std::int64_t width = widthOf(text);
  if (!transparent)
    fillBox(target, x, y, width, height_, Paint{target.pixelOf(back), false}, false);
  const std::uint32_t ink = target.pixelOf(front);
  std::int64_t pen = x;
  for (unsigned char c : text) {
    const Glyph& g = glyph(c);
    const std::int64_t gx = pen + g.left, gy = y + g.top;
    pen += g.advance;
    if (gx >= target.width || gy >= target.height || gx + g.width <= 0 || gy + g.rows <= 0)
      continue;
    const bool rgb888 = target.format == PixelFormat::Rgb888;
    if (crisp_[c] && rgb888)
      drawSpans<std::uint32_t>(target, spans_[c], gx, gy, ink);
    else if (crisp_[c])
      drawSpans<std::uint16_t>(target, spans_[c], gx, gy, ink);
    else if (rgb888)
      drawGlyph<std::uint32_t>(target, g, gx, gy, front, ink);
    else
      drawGlyph<std::uint16_t>(target, g, gx, gy, front, ink);
  }
  return pen;
}

}  // namespace qj
