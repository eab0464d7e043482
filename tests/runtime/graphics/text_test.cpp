// Text metrics and the default font's crisp pixels.
#include "graphics/font.h"

#include <array>
#include <string>
#include <utility>

#include "graphics/graphics_state.h"
#include "graphics/pixels/raster.h"
#include "headless_test.h"

namespace {

int screenColour(int x, int y) {
  const qj::Surface& back = qj::graphics().screen.back();
  return back.colourOf(back.pixelAt(x, y));
}

}  // namespace

using TextTest = HeadlessTest;

TEST_F(TextTest, ReturnedXIsXPlusTheWidth) {
  openWindowScreen();
  ASSERT_TRUE(BeginDrawing(ScreenTarget()));
  for (const std::string text : {"1 Point", "Points: 12 Lives: 3", "", "W", "\xE9t\xE9"}) {
    // -20 and 790 put text partly off the 800-wide screen; clipping must not shorten the returned
    // advance. The empty text has to return x itself.
    for (int x : {0, 37, -20, 790}) {
      EXPECT_EQ(DrawTextAt(x, 11, text, 0xFFFFFF, 0), x + TextWidthOf(text)) << text << " at " << x;
    }
  }
  EXPECT_GT(TextWidthOf("Game over!"), TextWidthOf("Game"));
  EXPECT_GT(TextHeightOf("."), 8);
  // The height belongs to the font and not to the glyphs, so a lone full stop is as tall as
  // letters with descenders.
  EXPECT_EQ(TextHeightOf("."), TextHeightOf("Ag"));
  EndDrawing();
}

TEST_F(TextTest, DefaultFontSetsOnlyFrontAndBackColours) {
  openWindowScreen();
  ClearFrame(0x0000FF);
  ASSERT_TRUE(BeginDrawing(ScreenTarget()));
  const int right = DrawTextAt(10, 20, "Quickjolt 1234", 0x00FF00, 0x800000);
  EndDrawing();
  std::map<int, int> counts;
  for (int y = 20; y < 20 + TextHeightOf("Q"); ++y)
    for (int x = 10; x < right; ++x) ++counts[screenColour(x, y)];
  // Smoothed edges would add blended colours to the map. The size is checked before the lookups
  // below, since operator[] inserts a missing colour and would change it.
  EXPECT_EQ(counts.size(), 2u);
  EXPECT_GT(counts[0x00FF00], 30);
  EXPECT_GT(counts[0x800000], 30);
  EXPECT_EQ(screenColour(9, 20), 0x0000FF);      // nothing left of the cell
  EXPECT_EQ(screenColour(right, 20), 0x0000FF);  // nor right of it
}

TEST_F(TextTest, TransparentModeLeavesTheBackground) {
  openWindowScreen();
  ClearFrame(0x0000FF);
  ASSERT_TRUE(BeginDrawing(ScreenTarget()));
  SetDrawingMode(kTransparentText);
  SetFrontColour(0xFFFF00);
  const int right = DrawTextAt(0, 0, "Mm");
  EndDrawing();
  std::set<int> colours;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < right; ++x) colours.insert(screenColour(x, y));
  // The back colour would appear as a third entry if transparent mode still filled the cell.
  EXPECT_EQ(colours, (std::set<int>{0x0000FF, 0xFFFF00}));
}

TEST_F(TextTest, OmittedColoursAreTheCurrentOnes) {
  openWindowScreen();
  ASSERT_TRUE(BeginDrawing(ScreenTarget()));
  SetFrontColour(0x00FFFF);
  const int right = DrawTextAt(0, 0, "I");
  std::set<int> colours;
  for (int y = 0; y < TextHeightOf("I"); ++y)
    for (int x = 0; x < right; ++x) colours.insert(screenColour(x, y));
  // Only the front colour was set, so the second one is the initial back colour, white.
  EXPECT_EQ(colours, (std::set<int>{0x00FFFF, 0xFFFFFF}));
  EndDrawing();
}

TEST_F(TextTest, LoadedFacesAreSelectedByHandle) {
  openWindowScreen();
  ASSERT_NE(LoadFontFace(1, "Arial", 24), 0);
  ASSERT_NE(FontHandle(1), 0);
  EXPECT_EQ(FontHandle(2), 0);
  ASSERT_TRUE(BeginDrawing(ScreenTarget()));
  // Measured with the default font before the switch, as the reference for both the larger face
  // and the later return to the default.
  const int small = TextWidthOf("Scroller");
  UseFont(FontHandle(1));
  const int large = TextWidthOf("Scroller");
  EXPECT_GT(large, small);
  // 24 points at 96 pixels per inch are 24 * 96 / 72 = 32 pixels.
  EXPECT_GE(TextHeightOf("S"), 24 * 96 / 72);
  UseFont(-1);
  EXPECT_EQ(TextWidthOf("Scroller"), small);
  EndDrawing();
  ASSERT_TRUE(BeginDrawing(ScreenTarget()));  // a new pass starts with the default font
  EXPECT_EQ(TextWidthOf("Scroller"), small);
  EndDrawing();
  const int bold = LoadFontFace(-1, "Courier", 12, kBoldFace);
  // Number 1 is still in use, so the free number handed out must be a higher one.
  EXPECT_GT(bold, 1);
  EXPECT_NE(FontHandle(bold), FontHandle(1));
}

// The default face is opened straight from the file its fonts package installs: the same
// face, glyph for glyph, as fontconfig finds for its family name (its glyphs asked for
// backwards, the other's forwards: a glyph is the same whenever it is first rendered).
TEST(StandardFace, IsTheFaceFontconfigFindsForItsFamily) {
  const qj::Font& standard = qj::Font::standard();
  const auto byName = qj::Font::load("Liberation Sans", 13, false, false);
  ASSERT_NE(byName, nullptr);
  ASSERT_EQ(standard.height(), byName->height());
  for (int c = 255; c >= 0; --c) standard.glyph(static_cast<unsigned char>(c));  // backwards here
  for (int c = 0; c < 256; ++c) {
    const qj::Glyph& a = standard.glyph(static_cast<unsigned char>(c));
    const qj::Glyph& b = byName->glyph(static_cast<unsigned char>(c));
    EXPECT_EQ(a.advance, b.advance) << c;
    EXPECT_EQ(a.left, b.left) << c;
    EXPECT_EQ(a.top, b.top) << c;
    EXPECT_EQ(a.width, b.width) << c;
    EXPECT_EQ(a.rows, b.rows) << c;
    EXPECT_EQ(a.coverage, b.coverage) << c;
  }
}

// A crisp glyph is drawn as its runs of whole coverage and any other pixel by pixel: on
// surfaces of both formats, with the text cut by every edge, each pixel takes the ink
// where its glyph covers it wholly, keeps the background where it does not cover it, and
// a blend of the two in between (only in the glyph that has partial coverage).
TEST(GlyphDrawing, CrispAndSmoothGlyphsCutByEveryEdgeSetExactlyTheirCoverage) {
  constexpr int kWidth = 9, kHeight = 5, kInk = 0xFFFFFF, kBackground = 0x102030;
  std::array<qj::Glyph, 256> glyphs;
  // 'a': rows with runs at both ends, a whole row, an empty one; 'b': partly covered.
  glyphs['a'] = qj::Glyph{0, 0, 5, 4, 6, {255, 0, 0, 255, 255,  //
                                          255, 255, 255, 255, 255,  //
                                          0, 0, 0, 0, 0,  //
                                          0, 255, 0, 255, 0}};
  glyphs['b'] = qj::Glyph{1, 1, 3, 2, 4, {255, 128, 0,  //
                                          0, 40, 255}};
  const auto font = qj::Font::fromGlyphs(5, glyphs);
  for (qj::PixelFormat format : {qj::PixelFormat::Rgb888, qj::PixelFormat::Rgb565})
    for (int x : {-9, -4, -1, 0, 2, kWidth - 6, kWidth - 3, kWidth})
      for (int y : {-4, -1, 0, 1, kHeight - 2, kHeight}) {
        qj::Surface s = qj::Surface::make(kWidth, kHeight, format);
        const std::uint32_t background = s.pixelOf(kBackground), ink = s.pixelOf(kInk);
        qj::fillSurface(s, background);
        EXPECT_EQ(font->draw(s, x, y, "ab", kInk, 0, true), x + 10);
        for (int py = 0; py < kHeight; ++py)
          for (int px = 0; px < kWidth; ++px) {
            int coverage = 0;
            for (const auto& [c, pen] : {std::pair<unsigned char, int>{'a', x}, {'b', x + 6}}) {
              const qj::Glyph& g = glyphs[c];
              const int gx = px - pen - g.left, gy = py - y - g.top;
              if (gx >= 0 && gx < g.width && gy >= 0 && gy < g.rows) coverage = g.coverage[gy * g.width + gx];
            }
            const std::uint32_t pixel = s.pixelAt(px, py);
            const std::string where = std::to_string(px) + "," + std::to_string(py) + " of the text at " +
                                      std::to_string(x) + "," + std::to_string(y);
            if (coverage == 255) EXPECT_EQ(pixel, ink) << where;
            else if (coverage == 0) EXPECT_EQ(pixel, background) << where;
            else EXPECT_TRUE(pixel != ink && pixel != background) << where;
          }
      }
}
