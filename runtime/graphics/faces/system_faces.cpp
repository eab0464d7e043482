// Faces from the system's fonts: fontconfig finds the file for a family name, FreeType
// renders each of the 256 Latin-1 glyphs when it is first needed.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "face_match.h"
#include "graphics/font.h"

namespace qj {

namespace {

FT_Library freetype() {
  // The function-local static runs FT_Init_FreeType once, on the first call. A failure is kept as
  // nullptr, so every later load gives up as well instead of trying again.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

// A face opened from a file. FreeType maps the file for it; another face of the same file
// reads that mapping instead of mapping the file again (each mapping would count the
// pages it touches anew), and keeps the first face, and so the mapping, alive.
class OpenFace {
 public:
  OpenFace(FT_Face face, std::shared_ptr<OpenFace> mappedBy) : face_(face), mappedBy_(std::move(mappedBy)) {}
  ~OpenFace() { FT_Done_Face(face_); }
  OpenFace(const OpenFace&) = delete;
  OpenFace& operator=(const OpenFace&) = delete;
  FT_Face face() const { return face_; }

 private:
  FT_Face face_;
  std::shared_ptr<OpenFace> mappedBy_;  // the face whose file mapping this one reads
};

// Face `index` of `file`, or nullptr.
std::shared_ptr<OpenFace> openFace(FT_Library lib, const std::string& file, int index) {
  static std::mutex lock;
  static std::map<std::string, std::weak_ptr<OpenFace>> mapped;  // by file: the face that mapped it
  std::lock_guard<std::mutex> guard(lock);
  FT_Face face = nullptr;
  std::shared_ptr<OpenFace> first = mapped[file].lock();
  if (first && first->face()->stream->base) {
    const FT_StreamRec& stream = *first->face()->stream;
    if (FT_New_Memory_Face(lib, stream.base, static_cast<FT_Long>(stream.size), index, &face) != 0) return nullptr;
    return std::make_shared<OpenFace>(face, std::move(first));
  }
  if (FT_New_Face(lib, file.c_str(), index, &face) != 0) return nullptr;
  auto opened = std::make_shared<OpenFace>(face, nullptr);
  mapped[file] = opened;
  return opened;
}

// The glyphs of one face at one size, rendered from its file as they are asked for.
class FreeTypeGlyphs final : public GlyphSource {
 public:
  FreeTypeGlyphs(std::shared_ptr<OpenFace> face, int ascent, bool smooth)
      : open_(std::move(face)), face_(open_->face()), ascent_(ascent), smooth_(smooth),
        loadFlags_(FT_LOAD_RENDER | (smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO)) {}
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
  std::shared_ptr<OpenFace> open_;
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
  std::shared_ptr<OpenFace> open = knownFile ? openFace(lib, knownFile, 0) : nullptr;
  if (!open) {
    std::string file;
    int index = 0;
    if (!matchFace(family, bold, file, index) || !(open = openFace(lib, file, index))) return nullptr;
  }
  const FT_Face face = open->face();
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return nullptr;
  const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  const int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
  auto glyphs = std::make_shared<FreeTypeGlyphs>(std::move(open), ascent, smooth);
  return std::unique_ptr<Font>(new Font(ascent + descent, std::move(glyphs)));
}

}  // namespace qj
