#include "graphics/font.h"

#include <algorithm>
#include <cstdio>

#include "graphics/pixels/pixel_runs.h"
#include "graphics/pixels/raster.h"

namespace qj {

namespace {

// Text's drawing code compiled for size where the compiler can: a web page loads it, and
// its runs are short.
#if defined(__clang__)
#define QJ_SMALL_CODE [[clang::minsize]]
#else
#define QJ_SMALL_CODE
#endif

// Coverage c (1..254) of the front colour over a pixel: each component mixed and rounded.
std::uint32_t blendedPixel(const Surface& s, std::uint32_t under, int front, int c) {
  const int base = s.colourOf(under);
  int mixed = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int f = (front >> shift) & 0xFF, u = (base >> shift) & 0xFF;
    // Adding 127 before the division rounds to nearest: u = 100, f = 200, c = 128 gives (38300 +
    // 127) / 255 = 150. The result cannot pass 255, so no component spills into the next.
    mixed |= ((u * (255 - c) + f * c + 127) / 255) << shift;
  }
  return s.pixelOf(mixed);
}

// Columns col0 to col1 and rows row0 to row1 of a glyph's bitmap (the last ones excluded).
struct BitmapPart {
  int col0, col1, row0, row1;
};

// A part of a glyph's bitmap with its top-left at (gx, gy), partly or wholly on the
// surface, over what the surface holds.
template <class P>
void drawGlyph(Surface& s, const Glyph& g, std::int64_t gx, std::int64_t gy, int front,
               std::uint32_t ink, BitmapPart part) {
  const int row0 = static_cast<int>(std::max<std::int64_t>(part.row0, -gy));
  const int row1 = static_cast<int>(std::min<std::int64_t>(part.row1, s.height - gy));
  const int col0 = static_cast<int>(std::max<std::int64_t>(part.col0, -gx));
  const int col1 = static_cast<int>(std::min<std::int64_t>(part.col1, s.width - gx));
  for (int row = row0; row < row1; ++row) {
    P* pixel = reinterpret_cast<P*>(s.row(static_cast<int>(gy + row))) + (gx + col0);
    const std::uint8_t* cov = g.coverage.data() + static_cast<std::size_t>(row) * g.width;
    for (int col = col0; col < col1; ++col, ++pixel) {
      const std::uint8_t c = cov[col];
      if (c == 255)
        *pixel = static_cast<P>(ink);
      else if (c != 0)
        *pixel = static_cast<P>(blendedPixel(s, *pixel, front, c));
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

// Whether a glyph's bitmap reaches right of its cell, the advance wide.
bool reachesRight(const Glyph& g) { return g.width > 0 && g.rows > 0 && g.left + g.width > g.advance; }

// The part on the surface of a glyph's cell at (cx, cy), rows row0 to row1 and columns col0
// to col1 from its top-left (the last ones excluded): its background, or each coverage's
// pixel.
QJ_SMALL_CODE void drawCell(Surface& s, const Glyph& g, std::int64_t cx, std::int64_t cy,
                            int row0, int row1, int col0, int col1, const std::uint32_t* ink) {
  using P = std::uint32_t;
  const P back = ink[0];
  // The columns before the bitmap, of it, and after it.
  const int before = std::clamp(g.left, col0, col1) - col0;
  const int inked = std::clamp(g.left + g.width, col0, col1) - col0 - before;
  const int after = col1 - col0 - before - inked;
  for (int row = row0; row < row1; ++row) {
    P* to = reinterpret_cast<P*>(s.row(static_cast<int>(cy + row))) + (cx + col0);
    const int bitmapRow = row - g.top;
    if (bitmapRow < 0 || bitmapRow >= g.rows) {
      std::fill_n(to, col1 - col0, back);
      continue;
    }
    to = std::fill_n(to, before, back);
    if (inked > 0) {
      const std::uint8_t* cov = g.coverage.data() + static_cast<std::size_t>(bitmapRow) * g.width +
                                (col0 + before - g.left);
      for (int i = 0; i < inked; ++i) to[i] = ink[cov[i]];
    }
    std::fill_n(to + inked, after, back);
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

// Returned by reference so that a listener is installed by assignment; while it is empty it tests
// false and load skips the call.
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

QJ_SMALL_CODE const std::uint32_t* Font::inkOver(const Surface& target, int front, int back) const {
  for (const InkTable& t : inkTables_)
    if (t.front == front && t.back == back && t.format == target.format) return t.pixels.data();
  InkTable& t = inkTables_[nextInkTable_];
  nextInkTable_ = (nextInkTable_ + 1) % inkTables_.size();
  t.front = front;
  t.back = back;
  t.format = target.format;
  const std::uint32_t under = target.pixelOf(back);
  t.pixels[0] = under;
  for (int c = 1; c < 255; ++c) t.pixels[c] = blendedPixel(target, under, front, c);
  t.pixels[255] = target.pixelOf(front);
  return t.pixels.data();
}

// Each pixel of an opaque text's cells (a glyph's advance wide, the face's height high) is
// its background or one of its glyph's pixels over that background, so where no glyph
// reaches into a cell drawn after its own, every cell is written once, each pixel looked
// up from its coverage: no fill drawn over, no blend worked out per pixel (a program may
// draw tens of thousands of glyphs for a frame). A glyph's pixels out of its cell are then
// drawn over what is there, as the fill and the glyphs before it left it: in a cell drawn
// before, or off the text, where the fill never reaches.
QJ_SMALL_CODE bool Font::drawCells(Surface& target, std::int64_t x, std::int64_t y,
                                   const std::string& text, int front, int back,
                                   std::int64_t& pen) const {
  // (8-8-8 surfaces only: text on 16-bit ones is rare, and the page loads less code.)
  if (target.format != PixelFormat::Rgb888) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph& g = glyph(static_cast<unsigned char>(text[i]));
    if (g.advance < 0 || (i + 1 < text.size() && reachesRight(g))) return false;
  }
  const std::uint32_t* ink = inkOver(target, front, back);
  const int row0 = static_cast<int>(std::clamp<std::int64_t>(-y, 0, height_));
  const int row1 = static_cast<int>(std::clamp<std::int64_t>(target.height - y, 0, height_));
  pen = x;
  for (unsigned char c : text) {
    const Glyph& g = glyph(c);
    const std::int64_t cx = pen;
    pen += g.advance;
    const int col0 = static_cast<int>(std::clamp<std::int64_t>(-cx, 0, g.advance));
    const int col1 = static_cast<int>(std::clamp<std::int64_t>(target.width - cx, 0, g.advance));
    if (row0 < row1 && col0 < col1) drawCell(target, g, cx, y, row0, row1, col0, col1, ink);
    // The bitmap's parts out of the cell: the columns left and right of it, and above and
    // below it those between.
    const int inFrom = std::clamp(-g.left, 0, g.width), inTo = std::clamp(g.advance - g.left, inFrom, g.width);
    const int above = std::clamp(-g.top, 0, g.rows), below = std::clamp(height_ - g.top, above, g.rows);
    for (const BitmapPart part : {BitmapPart{0, inFrom, 0, g.rows}, BitmapPart{inTo, g.width, 0, g.rows},
                                  BitmapPart{inFrom, inTo, 0, above}, BitmapPart{inFrom, inTo, below, g.rows}}) {
      if (part.col0 >= part.col1 || part.row0 >= part.row1) continue;
      drawGlyph<std::uint32_t>(target, g, cx + g.left, y + g.top, front, ink[255], part);
    }
  }
  return true;
}

std::int64_t Font::draw(Surface& target, std::int64_t x, std::int64_t y, const std::string& text,
                        int front, int back, bool transparent) const {
  if (std::int64_t pen; !transparent && drawCells(target, x, y, text, front, back, pen)) return pen;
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
      drawGlyph<std::uint32_t>(target, g, gx, gy, front, ink, BitmapPart{0, g.width, 0, g.rows});
    else
      drawGlyph<std::uint16_t>(target, g, gx, gy, front, ink, BitmapPart{0, g.width, 0, g.rows});
  }
  return pen;
}

}  // namespace qj
