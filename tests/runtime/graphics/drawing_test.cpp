// Drawing targets and what BeginDrawing resets, through the public operations.
#include "graphics/graphics_state.h"
#include "headless_test.h"

namespace {

// Reads the back surface, so drawing shows without PresentFrame, and turns the stored pixel into a
// colour so that expectations do not depend on the screen's format.
int screenColour(int x, int y) {
  const qj::Surface& back = qj::graphics().screen.back();
  return back.colourOf(back.pixelAt(x, y));
}

}  // namespace

using DrawingTest = HeadlessTest;

TEST_F(DrawingTest, NothingIsDrawnOutsideBeginAndEnd) {
  openWindowScreen();
  FillBox(0, 0, 10, 10, 0xFFFFFF);
  EXPECT_EQ(screenColour(0, 0), 0);
  ASSERT_TRUE(BeginDrawing(ScreenTarget()));
  FillBox(0, 0, 10, 10, 0xFFFFFF);
  EndDrawing();
  // The first box had no target yet; this plot checks that EndDrawing lets go of the one it had.
  PlotPixel(20, 20, 0xFFFFFF);
  EXPECT_EQ(screenColour(0, 0), 0xFFFFFF);
  EXPECT_EQ(screenColour(20, 20), 0);
}

TEST_F(DrawingTest, TargetsThatNameNothingFail) {
  EXPECT_EQ(ScreenTarget(), 0);  // no screen yet
  EXPECT_EQ(SpriteTarget(3), 0);
  EXPECT_EQ(BeginDrawing(0), 0);
  EXPECT_EQ(BeginDrawing(SpriteTarget(-7)), 0);
  PlotPixel(0, 0, 1);  // harmless without a target
}

TEST_F(DrawingTest, BeginDrawingResetsColoursModeAndFont) {
  openWindowScreen();
  ASSERT_TRUE(BeginDrawing(ScreenTarget()));
  // Neither setting may outlive the next BeginDrawing: a kept one would give green text, no text
  // background or a hollow box below.
  SetFrontColour(0x00FF00);
  SetDrawingMode(kTransparentText | kOutlinedShapes);
  EndDrawing();
  ASSERT_TRUE(BeginDrawing(ScreenTarget()));
  ClearFrame(0x0000FF);
  // Front black on white background, filled, shapes solid.
  const int right = DrawTextAt(0, 0, "Hi");
  EXPECT_GT(right, 0);
  // The clear colour must be missing from the set, since opaque text paints its whole cell; one
  // extra colour fails the test.
  std::set<int> colours;
  for (int y = 0; y < TextHeightOf("Hi"); ++y)
    for (int x = 0; x < right; ++x) colours.insert(screenColour(x, y));
  EXPECT_EQ(colours, (std::set<int>{0x000000, 0xFFFFFF}));
  FillBox(100, 100, 5, 5, 0xFF0000);
  EXPECT_EQ(screenColour(102, 102), 0xFF0000);
  EndDrawing();
}

TEST_F(DrawingTest, ModesApplyToLaterShapes) {
  openWindowScreen();
  ASSERT_TRUE(BeginDrawing(ScreenTarget()));
  SetDrawingMode(kOutlinedShapes);
  FillBox(10, 10, 5, 5, 0xFF0000);
  // The box spans 10 to 14, so (10, 12) is on its left edge and (12, 12) is its centre.
  EXPECT_EQ(screenColour(10, 12), 0xFF0000);
  EXPECT_EQ(screenColour(12, 12), 0);
  // This replaces the outline flag instead of adding to it, or the circle's centre would stay
  // untouched. Inverting twice restores the pixel, whatever colour is passed.
  SetDrawingMode(kInvertDestination);
  FillCircle(50, 50, 4, 0xFF0000);
  EXPECT_EQ(screenColour(50, 50), 0xFFFFFF);
  FillCircle(50, 50, 4, 0xFF0000);
  EXPECT_EQ(screenColour(50, 50), 0);
  EndDrawing();
}

TEST_F(DrawingTest, LineOperationsDrawTheirEndsAsDocumented) {
  openWindowScreen();
  ASSERT_TRUE(BeginDrawing(ScreenTarget()));
  // DrawLineBetween includes its end point, x = 9. DrawLineBy leaves it out: 5 + 4 = 9 stays black
  // and 8 is the last pixel drawn.
  DrawLineBetween(5, 5, 9, 5, 0xFFFFFF);
  DrawLineBy(5, 8, 4, 0, 0xFFFFFF);
  EndDrawing();
  EXPECT_EQ(screenColour(9, 5), 0xFFFFFF);
  EXPECT_EQ(screenColour(8, 8), 0xFFFFFF);
  EXPECT_EQ(screenColour(9, 8), 0);
}

TEST_F(DrawingTest, MakeColourIsPlainArithmeticThatCarriesAndWraps) {
  EXPECT_EQ(MakeColour(1, 2, 3), 1 + 2 * 256 + 3 * 65536);
  EXPECT_EQ(MakeColour(255, 255, 255), 0xFFFFFF);
  EXPECT_EQ(MakeColour(256, 0, 0), 0x000100);   // red past 255 carries into green
  EXPECT_EQ(MakeColour(0, -1, 0), -256);         // no clamping of negative parts
  EXPECT_EQ(MakeColour(0, 0, 300), 300 * 65536);
}

// FillBox paints a short solid row on a cleared back buffer by itself, and passes every
// other box on: rows of every short length at and past each edge, on full screens of both
// formats with and without row padding, in every mode, with the clear written or pending,
// cover exactly the part of the box on the screen and leave the rest as it was.
TEST_F(DrawingTest, ShortBoxesAtEveryEdgeCoverExactlyTheirClippedExtent) {
  constexpr int kWidth = 37, kHeight = 5, kBackground = 0x204080, kInk = 0x30C050;
  struct Mode { int flags; bool clearWritten; };
  const Mode modes[] = {{0, true}, {0, false}, {kInvertDestination, true}, {kOutlinedShapes, true}};
  for (int depth : {16, 32})
    for (int padding : {0, 6})
      for (const Mode mode : modes) {
        restartWith("", padding);
        ASSERT_TRUE(OpenFullScreen(kWidth, kHeight, depth, ""));
        const qj::Surface& back = qj::graphics().screen.back();
        const int background = back.colourOf(back.pixelOf(kBackground));
        const int ink = back.colourOf(back.pixelOf(kInk));
        const int inverted = back.colourOf(back.pixelOf(kBackground) ^ (depth == 16 ? 0xFFFF : 0xFFFFFF));
        for (int width = 1; width <= 10; ++width)
          for (int x : {-3, -1, 0, 1, kWidth - width - 1, kWidth - width, kWidth - width + 1, kWidth - 1, kWidth})
            for (int y : {-1, 0, kHeight - 1, kHeight})
              for (int height : {1, 2}) {
                ClearFrame(kBackground);
                ASSERT_TRUE(BeginDrawing(ScreenTarget()));
                SetDrawingMode(mode.flags);
                if (mode.clearWritten) PlotPixel(-1, -1, 0);  // reaches the pixels, paints none
                FillBox(x, y, width, height, kInk);
                EndDrawing();
                for (int py = 0; py < kHeight; ++py)
                  for (int px = 0; px < kWidth; ++px) {
                    const bool inBox = px >= x && px < x + width && py >= y && py < y + height;
                    const int expected = !inBox ? background : mode.flags == kInvertDestination ? inverted : ink;
                    ASSERT_EQ(screenColour(px, py), expected)
                        << depth << " bits, padding " << padding << ", mode " << mode.flags << ", box " << width << "x"
                        << height << " at " << x << "," << y << ": pixel " << px << "," << py;
                  }
              }
        LeaveFullScreen();
      }
}
