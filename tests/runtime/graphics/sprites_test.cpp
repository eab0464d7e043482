// Sprites: creation, plain and keyed display, the overlap test.
#include "graphics/graphics_state.h"
#include "headless_test.h"

namespace {

using Point = std::pair<int, int>;

// Returns a colour and not the raw pixel, so expectations do not depend on the screen's format.
int screenColour(int x, int y) {
  const qj::Surface& back = qj::graphics().screen.back();
  return back.colourOf(back.pixelAt(x, y));
}

void paintSprite(int n, int w, int h, int colour) {
  ASSERT_NE(MakeSprite(n, w, h), 0);
  ASSERT_TRUE(BeginDrawing(SpriteTarget(n)));
  FillBox(0, 0, w, h, colour);
  EndDrawing();
}

}  // namespace

using SpritesTest = HeadlessTest;

TEST_F(SpritesTest, NewSpriteIsBlackWithBlackKey) {
  openWindowScreen();
  ClearFrame(0x0000FF);
  ASSERT_NE(MakeSprite(2, 4, 4), 0);
  // The keyed show has to come first: the plain one paints black over the background that this
  // check reads.
  ShowSpriteKeyed(2, 0, 0);
  EXPECT_EQ(screenColour(1, 1), 0x0000FF);  // all key colour: nothing shows
  ShowSprite(2, 0, 0);
  EXPECT_EQ(screenColour(1, 1), 0);
}

TEST_F(SpritesTest, KeyedCopySkipsOnlyTheKeyColour) {
  openWindowScreen();
  ClearFrame(0x0000FF);
  paintSprite(1, 4, 4, 0x00FF00);
  BeginDrawing(SpriteTarget(1));
  PlotPixel(0, 0, 0x112233);
  EndDrawing();
  // The new key matches just the plotted corner, so that pixel lets the background through while
  // its green neighbour is copied.
  SetSpriteKeyColour(1, 0x112233);
  ShowSpriteKeyed(1, 10, 10);
  EXPECT_EQ(screenColour(10, 10), 0x0000FF);
  EXPECT_EQ(screenColour(11, 10), 0x00FF00);
}

TEST_F(SpritesTest, CopiesClipAtEveryEdge) {
  openWindowScreen(100, 80);
  paintSprite(1, 10, 10, 0xFFFFFF);
  // Each case pairs a visible sprite pixel at the clipped edge with the background pixel next to
  // the sprite. At x = -5 the ten columns are -5..4, so 4 is the last one drawn and 5 stays black.
  const struct { int x, y; Point inside, outsideOfSprite; } cases[] = {
      {-5, 20, {4, 20}, {5, 20}},   {95, 20, {99, 29}, {94, 20}},
      {30, -9, {30, 0}, {30, 1}},   {30, 75, {39, 79}, {30, 74}},
  };
  for (const auto& c : cases) {
    ClearFrame(0);
    ShowSprite(1, c.x, c.y);
    EXPECT_EQ(screenColour(c.inside.first, c.inside.second), 0xFFFFFF) << c.x << "," << c.y;
    EXPECT_EQ(screenColour(c.outsideOfSprite.first, c.outsideOfSprite.second), 0) << c.x << "," << c.y;
  }
  // INT32_MAX plus the sprite's size does not fit in an int; these calls need only return.
  ShowSprite(1, INT32_MIN, INT32_MAX);
  ShowSprite(1, INT32_MAX, INT32_MIN);
  ShowSprite(99, 0, 0);  // no such sprite
}

TEST_F(SpritesTest, OverlapNeedsASharedPixel) {
  ASSERT_NE(MakeSprite(4, 32, 32), 0);
  ASSERT_NE(MakeSprite(1, 64, 32), 0);
  // Sprite 1 covers columns 100..163 and rows 50..81. The 32-wide sprite placed at 69 ends on
  // column 100 and shares it, while at 68 it ends on 99 and merely touches.
  const struct { int bx, by; int expected; } cases[] = {
      {100, 50, 1},   {100 - 31, 50, 1}, {100 - 32, 50, 0},  // touching left edge
      {163, 50, 1},   {164, 50, 0},                          // touching right edge
      {100, 50 - 31, 1}, {100, 50 - 32, 0}, {100, 81, 1}, {100, 82, 0},
      {INT32_MAX, INT32_MAX, 0}, {INT32_MIN, INT32_MIN, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(SpritesOverlap(1, 100, 50, 4, c.bx, c.by), c.expected) << c.bx << "," << c.by;
  EXPECT_EQ(SpritesOverlap(1, 0, 0, 77, 0, 0), 0);
}

TEST_F(SpritesTest, BadSizesAndNumbersFail) {
  EXPECT_EQ(MakeSprite(1, 0, 5), 0);
  EXPECT_EQ(MakeSprite(1, -3, 5), 0);
  EXPECT_EQ(MakeSprite(1, 1 << 30, 1 << 30), 0);
  EXPECT_EQ(MakeSprite(-5, 4, 4), 0);
  // None of the failed calls above may leave a sprite behind under number 1.
  EXPECT_EQ(SpriteTarget(1), 0);
  EXPECT_NE(MakeSprite(0, 4, 4), 0);  // success is nonzero for sprite 0 too
  // -1 asks for a free number, unlike -5, which is refused.
  const int fresh = MakeSprite(-1, 4, 4);
  EXPECT_GT(fresh, 0);
  EXPECT_NE(SpriteTarget(fresh), 0);
}
