#include "graphics/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "graphics/raster.h"

namespace qj {

namespace {

// The default face: a plain sans serif at a size that reads well on 800 x 600 screens.
constexpr const char* kStandardFamily = "Liberation Sans";
constexpr int kStandardPixels = 13;

FT_Library freetype() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

// The font file and face index fontconfig picks for a family name.
bool matchFace(const std::string& family, bool bold, std::string& file, int& index) {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  if (!FcInit()) return false;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* path = nullptr;
  bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
  if (found) {
    file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  }
  FcPatternDestroy(match);
  return found;
}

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

}  // namespace

std::unique_ptr<Font> Font::load(const std::string& family, int pixelSize, bool bold,
                                 bool smooth) {
  FT_Library lib = freetype();
  std::string file;
  int index = 0;
  if (!lib || pixelSize < 1 || pixelSize > 2000 || !matchFace(family, bold, file, index))
    return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, file.c_str(), index, &face) != 0) return nullptr;
  auto font = std::make_unique<Font>();
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  const int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
  font->height_ = ascent + descent;
  const FT_Int32 loadFlags = FT_LOAD_RENDER | (smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
  for (int c = 0; c < 256; ++c) {
    Glyph& g = font->glyphs_[c];
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
    if (c < 32 || (c >= 127 && c < 160) || FT_Load_Glyph(face, index, loadFlags) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    if (!smooth && slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
      FT_Render_Glyph(slot, FT_RENDER_MODE_MONO);
    const FT_Bitmap& bm = slot->bitmap;
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    g.top = ascent - slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.coverage.assign(static_cast<std::size_t>(g.width) * g.rows, 0);
    for (int row = 0; row < g.rows; ++row) {
      const unsigned char* src = bm.buffer + row * bm.pitch;
      for (int col = 0; col < g.width; ++col) {
        std::uint8_t v;
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
          v = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
        else
          v = src[col];
        g.coverage[static_cast<std::size_t>(row) * g.width + col] = v;
      }
    }
  }
  FT_Done_Face(face);
  return font;
}

const Font& Font::standard() {
  static const std::unique_ptr<Font> font = [] {
    auto f = load(kStandardFamily, kStandardPixels, false, false);
    if (!f) {
      std::fprintf(stderr, "quickjolt: no font found for \"%s\"; texts stay empty\n",
                   kStandardFamily);
      f = std::make_unique<Font>();
    }
    return f;
  }();
  return *font;
}

int Font::widthOf(const std::string& text) const {
  std::int64_t w = 0;
  for (unsigned char c : text) w += glyphs_[c].advance;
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
    const Glyph& g = glyphs_[c];
    const std::int64_t gx = pen + g.left, gy = y + g.top;
    pen += g.advance;
    if (gx >= target.width || gy >= target.height || gx + g.width <= 0 || gy + g.rows <= 0)
      continue;
    if (target.format == PixelFormat::Rgb888)
      drawGlyph<std::uint32_t>(target, g, gx, gy, front, ink);
    else
      drawGlyph<std::uint16_t>(target, g, gx, gy, front, ink);
  }
  return pen;
}

}  // namespace qj
