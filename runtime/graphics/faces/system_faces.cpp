// Faces from the system's fonts: fontconfig finds the file for a family name, FreeType
// renders each of the 256 Latin-1 glyphs when it is first needed.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

#include "graphics/font.h"

namespace qj {

namespace {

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

// The glyphs of one face at one size, rendered from its file as they are asked for.
class FreeTypeGlyphs final : public GlyphSource {
 public:
  FreeTypeGlyphs(FT_Face face, int ascent, bool smooth)
      : face_(face), ascent_(ascent), smooth_(smooth),
        loadFlags_(FT_LOAD_RENDER | (smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO)) {}
  ~FreeTypeGlyphs() override { FT_Done_Face(face_); }
  FreeTypeGlyphs(const FreeTypeGlyphs&) = delete;
  FreeTypeGlyphs& operator=(const FreeTypeGlyphs&) = delete;

  Glyph render(unsigned char c) override {
    Glyph g;
    const FT_UInt index = FT_Get_Char_Index(face_, static_cast<FT_ULong>(c));
    if (c < 32 || (c >= 127 && c < 160) || FT_Load_Glyph(face_, index, loadFlags_) != 0) return g;
    const FT_GlyphSlot slot = face_->glyph;
    if (!smooth_ && slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
      FT_Render_Glyph(slot, FT_RENDER_MODE_MONO);
    const FT_Bitmap& bm = slot->bitmap;
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    g.top = ascent_ - slot->bitmap_top;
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
    return g;
  }

 private:
  FT_Face face_;
  int ascent_;
  bool smooth_;
  FT_Int32 loadFlags_;
};

}  // namespace

std::unique_ptr<Font> Font::loadFace(const std::string& family, int pixelSize, bool bold,
                                     bool smooth, const char* knownFile) {
  FT_Library lib = freetype();
  if (!lib) return nullptr;
  FT_Face face = nullptr;
  if (!knownFile || FT_New_Face(lib, knownFile, 0, &face) != 0) {
    face = nullptr;
    std::string file;
    int index = 0;
    if (!matchFace(family, bold, file, index) || FT_New_Face(lib, file.c_str(), index, &face) != 0)
      return nullptr;
  }
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  const int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
  auto glyphs = std::make_shared<FreeTypeGlyphs>(face, ascent, smooth);
  return std::unique_ptr<Font>(new Font(ascent + descent, std::move(glyphs)));
}

}  // namespace qj
