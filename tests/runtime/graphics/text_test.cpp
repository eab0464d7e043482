// Text metrics and the default font's crisp pixels.
#include "graphics/font.h"
#include "graphics/graphics_state.h"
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
    for (int x : {0, 37, -20, 790}) {
      EXPECT_EQ(DrawTextAt(x, 11, text, 0xFFFFFF, 0), x + TextWidthOf(text)) << text << " at " << x;
    }
  }
  EXPECT_GT(TextWidthOf("Game over!"), TextWidthOf("Game"));
  EXPECT_GT(TextHeightOf("."), 8);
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
  EXPECT_EQ(colours, (std::set<int>{0x00FFFF, 0xFFFFFF}));
  EndDrawing();
}

TEST_F(TextTest, LoadedFacesAreSelectedByHandle) {
  openWindowScreen();
  ASSERT_NE(LoadFontFace(1, "Arial", 24), 0);
  ASSERT_NE(FontHandle(1), 0);
  EXPECT_EQ(FontHandle(2), 0);
  ASSERT_TRUE(BeginDrawing(ScreenTarget()));
  const int small = TextWidthOf("Scroller");
  UseFont(FontHandle(1));
  const int large = TextWidthOf("Scroller");
  EXPECT_GT(large, small);
  EXPECT_GE(TextHeightOf("S"), 24 * 96 / 72);
  UseFont(-1);
  EXPECT_EQ(TextWidthOf("Scroller"), small);
  EndDrawing();
  ASSERT_TRUE(BeginDrawing(ScreenTarget()));  // a new pass starts with the default font
  EXPECT_EQ(TextWidthOf("Scroller"), small);
  EndDrawing();
  const int bold = LoadFontFace(-1, "Courier", 12, kBoldFace);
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
