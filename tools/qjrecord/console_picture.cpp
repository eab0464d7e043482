/*
 * Paints a console grid cell by cell into a 32-bit surface: first the cell's background block,
 * then its character on top. The cell size comes from a face loaded on first use and shared by
 * later calls; it sets how many cells fit and how large the surface must be. A surface that
 * already has the right size and format is reused.
 */
#include "console_picture.h"

#include <algorithm>
#include <memory>
#include <string>

#include "graphics/font.h"

namespace qjrecord {

namespace {

// The 16-colour text-console palette as colour integers (red + green * 256 + blue * 65536).
constexpr int kPalette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                              0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                              0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr int kFacePixels = 14;
// A larger grid shows its top-left corner: a preview is small anyway.
constexpr int kMaxWidth = 1280, kMaxHeight = 960;

struct CellFace {
  std::unique_ptr<qj::Font> font;
  int width = 8, height = 16;
};

// Loaded once: fontconfig's search is slow beside a frame.
const CellFace& cellFace() {
  static const CellFace face = [] {
    CellFace f;
    f.font = qj::Font::load("monospace", kFacePixels, false, true);
    if (f.font && f.font->glyph('M').advance > 0) {
      f.width = f.font->glyph('M').advance;
      f.height = f.font->height();
    } else {
      // A face with no usable 'M' is dropped and the 8 x 16 defaults stay, so the width divided by
      // later is above zero.
      f.font.reset();
    }
    return f;
  }();
  return face;
}

// Does no clipping: the caller keeps the rectangle inside a surface of 32-bit pixels.
void fillRect(qj::Surface& s, int x, int y, int w, int h, std::uint32_t pixel) {
  for (int r = y; r < y + h; ++r) {
    auto* row = reinterpret_cast<std::uint32_t*>(s.row(r)) + x;
    std::fill(row, row + w, pixel);
  }
}

}  // namespace

void drawConsolePicture(const qj::ConsoleSnapshot& grid, qj::Surface& into) {
  const CellFace& face = cellFace();
  const int columns = std::clamp(grid.columns, 0, kMaxWidth / face.width);
  const int rows = std::clamp(grid.rows, 0, kMaxHeight / face.height);
  // An empty grid still gives a 1 x 1 picture.
  const int width = std::max(1, columns * face.width), height = std::max(1, rows * face.height);
  if (into.width != width || into.height != height || into.format != qj::PixelFormat::Rgb888)
    into = qj::Surface::make(width, height, qj::PixelFormat::Rgb888);
  const std::size_t cells = static_cast<std::size_t>(std::max(grid.columns, 0)) * std::max(grid.rows, 0);
  if (grid.chars.size() < cells || grid.attributes.size() < cells) return;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // The stride is the grid's own column count, not the clamped one: with 200 columns of which
      // 160 are shown, row 1 still starts at index 200.
      const std::size_t at = static_cast<std::size_t>(r) * grid.columns + c;
      const std::uint8_t attribute = grid.attributes[at];
      const int x = c * face.width, y = r * face.height;
      fillRect(into, x, y, face.width, face.height, into.pixelOf(kPalette[attribute >> 4]));
      // Unsigned, so that bytes from 128 up do not turn negative and count as blanks.
      const auto ch = static_cast<unsigned char>(grid.chars[at]);
      if (face.font && ch > ' ')
        face.font->draw(into, x, y, std::string(1, static_cast<char>(ch)), kPalette[attribute & 15],
                        0, true);
    }
  }
}

}  // namespace qjrecord
