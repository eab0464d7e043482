// 3D sprites through the contract: making them from texture sprites, the pass, the
// show's size, turn, warp and alpha; desktops, focus, bold faces and the priority call.
#include <string>

#include "graphics/graphics_state.h"
#include "headless_test.h"

namespace {

// Reads the back surface, so a test sees what was drawn without presenting a frame first.
int screenColour(int x, int y) {
  const qj::Surface& back = qj::graphics().screen.back();
  return back.colourOf(back.pixelAt(x, y));
}

// Texture sprite n, w x h, with pixel (x, y) = colour(x, y).
template <class Colour>
void paintTexture(int n, int w, int h, Colour colour) {
  ASSERT_TRUE(MakeSprite(n, w, h, kTextureSprite) || n == 0);
  ASSERT_TRUE(BeginDrawing(SpriteTarget(n)));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) PlotPixel(x, y, colour(x, y));
  EndDrawing();
}

// Gives each texel its own colour and never black, the key colour of a new sprite: (1, 1) is red
// 50, green 90, blue 200. The channels stay within 255 up to x = 7 and y = 4.
int distinct(int x, int y) { return MakeColour(20 + 30 * x, 40 + 50 * y, 200); }

class Sprites3DTest : public HeadlessTest {
 protected:
  void openScreen(int w = 64, int h = 48) {
    ASSERT_EQ(OpenFullScreen(w, h, 32, ""), 1);
    ClearFrame(0x000080);
  }
  // The 3D sprite n drawn once in its own pass.
  void showOnce(int n, int x, int y, int alpha = 255) {
    ASSERT_TRUE(Begin3DPass());
    ShowSprite3D(n, x, y, alpha);
    End3DPass();
  }
};

}  // namespace

TEST_F(Sprites3DTest, OnlyTextureSpritesMakeThem) {
  MakeSprite(1, 4, 4);
  MakeSprite(2, 4, 4, kTextureSprite);
  EXPECT_EQ(MakeSprite3D(0, 1), 0);   // not made as a texture
  EXPECT_EQ(MakeSprite3D(0, 9), 0);   // no such sprite
  EXPECT_EQ(MakeSprite3D(0, 2), 1);   // 3D sprite 0 reports success as 1
  EXPECT_EQ(MakeSprite3D(5, 2), 5);
  const int fresh = MakeSprite3D(-1, 2);
  EXPECT_GT(fresh, 0);
  EXPECT_NE(fresh, 5);
}

TEST_F(Sprites3DTest, DefaultShowCopiesTheTextureExactlyAndReadsItAtEveryShow) {
  openScreen();
  paintTexture(1, 5, 4, distinct);
  ASSERT_EQ(MakeSprite3D(1, 1), 1);
  showOnce(1, 10, 20);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(screenColour(10 + x, 20 + y), distinct(x, y));
  EXPECT_EQ(screenColour(15, 20), 0x000080);
  EXPECT_EQ(screenColour(10, 24), 0x000080);

  // Repainted between shows in one pass: each show draws the texture as it is then.
  ASSERT_TRUE(Begin3DPass());
  ShowSprite3D(1, 0, 0);
  // The texture is repainted while the pass is still open, so a show that put off reading it until
  // End3DPass would give both copies the new green.
  BeginDrawing(SpriteTarget(1));
  FillBox(0, 0, 5, 4, 0x00FF00);
  EndDrawing();
  ShowSprite3D(1, 30, 0);
  End3DPass();
  EXPECT_EQ(screenColour(0, 0), distinct(0, 0));
  EXPECT_EQ(screenColour(30, 0), 0x00FF00);
}

TEST_F(Sprites3DTest, KeyColourPixelsAreTransparentWithTheKeyAtShowTime) {
  openScreen();
  paintTexture(1, 3, 1, [](int x, int) { return x == 1 ? 0 : 0xFFFFFF; });
  MakeSprite3D(1, 1);
  showOnce(1, 0, 0);
  EXPECT_EQ(screenColour(1, 0), 0x000080);  // black is the key at first
  // MakeSprite3D is not called again, so the 3D sprite has to follow its source sprite's new key.
  // Now the two white pixels vanish and the black one is drawn.
  SetSpriteKeyColour(1, 0xFFFFFF);
  showOnce(1, 0, 1);
  EXPECT_EQ(screenColour(0, 1), 0x000080);
  EXPECT_EQ(screenColour(1, 1), 0);
}

TEST_F(Sprites3DTest, AlphaIsTakenModulo256AndOmittedIsOpaque) {
  openScreen();
  paintTexture(1, 1, 1, [](int, int) { return 0xFFFFFF; });
  MakeSprite3D(1, 1);
  // Alpha 256 wraps to 0, 511 and -1 to 255, and -128 to 128. At 128, white over 0x000080 gives
  // 128 in green and blue, and 128 + 128 * 127 / 255, about 192, in red: 0x8080C0.
  const struct { int alpha; int expected; } cases[] = {
      {256, 0x000080}, {255 + 256, 0xFFFFFF}, {-1, 0xFFFFFF}, {128 - 256, 0x8080C0}};
  int x = 0;
  for (const auto& c : cases) {
    showOnce(1, x, 0, c.alpha);
    EXPECT_EQ(screenColour(x, 0), c.expected) << c.alpha;
    ++x;
  }
  showOnce(1, x, 0);
  // showOnce passes an alpha every time, so leaving it out takes a direct call.
  ASSERT_TRUE(Begin3DPass());
  ShowSprite3D(1, x + 1, 0);
  End3DPass();
  EXPECT_EQ(screenColour(x + 1, 0), 0xFFFFFF);
}

TEST_F(Sprites3DTest, ScaleSetsTheSizeOfLaterShowsAndZeroDrawsNothing) {
  openScreen();
  paintTexture(1, 2, 2, distinct);
  MakeSprite3D(1, 1);
  // Each texel becomes 3 x 2 pixels, so (2, 1) is the last pixel of texel (0, 0) and (3, 2) the
  // first of texel (1, 1).
  ScaleSprite3D(1, 6, 4);
  showOnce(1, 0, 0);
  EXPECT_EQ(screenColour(2, 1), distinct(0, 0));
  EXPECT_EQ(screenColour(3, 2), distinct(1, 1));
  EXPECT_EQ(screenColour(5, 3), distinct(1, 1));
  EXPECT_EQ(screenColour(6, 0), 0x000080);
  EXPECT_EQ(screenColour(0, 4), 0x000080);
  showOnce(1, 20, 20);  // the size stays
  EXPECT_EQ(screenColour(25, 23), distinct(1, 1));
  // One zero side is enough to draw nothing, however long the other is. The whole screen is
  // searched, as a stray pixel could land anywhere.
  for (const auto& size : {std::pair{0, 50}, std::pair{50, 0}}) {
    ClearFrame(0x000080);
    ScaleSprite3D(1, size.first, size.second);
    showOnce(1, 10, 10);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) ASSERT_EQ(screenColour(x, y), 0x000080);
  }
}

TEST_F(Sprites3DTest, TurnsGoClockwiseAboutTheCentreSetOrAddedModulo360) {
  openScreen();
  paintTexture(1, 2, 2, distinct);
  MakeSprite3D(1, 1);
  // The angle lasts from show to show, so each case begins by setting it. Setting 720 and adding
  // 450 makes 1170, and 1170 - 3 * 360 = 90; likewise -270 + 360 = 90.
  const struct { double set, add; } cases[] = {{90, 0}, {45, 45}, {-270, 0}, {720, 450}, {5 * 1e6 + 90, 0}};
  for (const auto& c : cases) {
    ClearFrame(0);
    TurnSprite3D(1, c.set, kTurnSet);
    if (c.add != 0) TurnSprite3D(1, c.add, kTurnAdd);
    showOnce(1, 10, 10);
    // A quarter turn clockwise: the top-left texel moves to the top right.
    EXPECT_EQ(screenColour(11, 10), distinct(0, 0)) << c.set << "+" << c.add;
    EXPECT_EQ(screenColour(11, 11), distinct(1, 0)) << c.set << "+" << c.add;
    EXPECT_EQ(screenColour(10, 11), distinct(1, 1)) << c.set << "+" << c.add;
    EXPECT_EQ(screenColour(10, 10), distinct(0, 1)) << c.set << "+" << c.add;
  }
}

// The corners are given for the texture's top left, top right, bottom right and bottom left, and
// the end pixels are included: offsets 0 to 3 shown at x = 10 cover pixels 10 to 13. Mirroring
// swaps left and right corners but covers the same pixels.
TEST_F(Sprites3DTest, WarpPlacesTheCornersAsOffsetsFromTheShowPoint) {
  openScreen();
  paintTexture(1, 2, 1, distinct);
  MakeSprite3D(1, 1);
  // Corners name pixels: 0..3 across and 0..1 down is 4 x 2 pixels.
  WarpSprite3D(1, 0, 0, 3, 0, 3, 1, 0, 1);
  showOnce(1, 10, 5);
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(screenColour(10 + x, 5), distinct(x / 2, 0)) << x;
    EXPECT_EQ(screenColour(10 + x, 6), distinct(x / 2, 0)) << x;
  }
  EXPECT_EQ(screenColour(14, 5), 0x000080);
  EXPECT_EQ(screenColour(10, 7), 0x000080);
  EXPECT_EQ(screenColour(9, 5), 0x000080);
  // Mirrored: the texture's left edge on the right.
  ClearFrame(0x000080);
  WarpSprite3D(1, 3, 0, 0, 0, 0, 1, 3, 1);
  showOnce(1, 10, 5);
  EXPECT_EQ(screenColour(10, 5), distinct(1, 0));
  EXPECT_EQ(screenColour(13, 6), distinct(0, 0));
  EXPECT_EQ(screenColour(14, 5), 0x000080);
  EXPECT_EQ(screenColour(10, 7), 0x000080);
}

TEST_F(Sprites3DTest, NothingIsDrawnOutsideAPassOrWhileTheScreenIsInTheBackground) {
  paintTexture(1, 2, 2, distinct);
  MakeSprite3D(1, 1);
  EXPECT_EQ(Begin3DPass(), 0);  // no screen yet
  openScreen();
  ShowSprite3D(1, 0, 0);  // no pass
  EXPECT_EQ(screenColour(0, 0), 0x000080);
  ASSERT_TRUE(Begin3DPass());
  // The focus is lost with the pass already open, so the refusal by Begin3DPass is not enough: the
  // show itself must draw nothing.
  headless->setWindowFocus(qj::graphics().screen.deviceWindow, false);
  ShowSprite3D(1, 0, 0);
  End3DPass();
  EXPECT_EQ(screenColour(0, 0), 0x000080);
  EXPECT_EQ(Begin3DPass(), 0);
  EXPECT_EQ(ScreenHasFocus(), 0);
  headless->setWindowFocus(qj::graphics().screen.deviceWindow, true);
  EXPECT_EQ(ScreenHasFocus(), 1);
  showOnce(1, 0, 0);
  EXPECT_EQ(screenColour(0, 0), distinct(0, 0));
}

TEST_F(Sprites3DTest, QualityAndBlendingApplyToLaterShows) {
  openScreen();
  paintTexture(1, 2, 1, [](int x, int) { return x == 0 ? 0x0000FF : 0xFF0000; });
  MakeSprite3D(1, 1);
  ScaleSprite3D(1, 4, 1);
  showOnce(1, 0, 0);
  EXPECT_EQ(screenColour(1, 0), 0x0000FF);  // nearest by default
  SetSprite3DQuality(1);
  showOnce(1, 0, 1);
  // Pixel 1 has its centre at 1.5 * 2 / 4 = 0.75 texels, a quarter of the way from the red texel's
  // centre at 0.5 to the blue one's at 1.5. That leaves 255 * 3 / 4 = 191 of red and 255 / 4 = 63
  // of blue, fractions dropped.
  EXPECT_EQ(screenColour(1, 1), MakeColour(191, 0, 63));
  SetSprite3DQuality(0);
  ClearFrame(0x102030);
  // Red 0x30 + 0xFF is held at 0xFF, while green 0x20 and blue 0x10 stay as the background has
  // them.
  SetSprite3DBlending(5, 7);   // additive
  showOnce(1, 0, 0, 255);
  EXPECT_EQ(screenColour(0, 0), 0x1020FF);
  // Adding again to a red that is already full changes nothing, whereas a replacing blend would
  // leave 0x0000FF, as the pair 5, 6 does below.
  SetSprite3DBlending(3, 99);  // not a pair of known factors: unchanged
  showOnce(1, 0, 0, 255);
  EXPECT_EQ(screenColour(0, 0), 0x1020FF);
  SetSprite3DBlending(5, 6);
  showOnce(1, 0, 0, 255);
  EXPECT_EQ(screenColour(0, 0), 0x0000FF);
}

TEST_F(Sprites3DTest, DesktopsComeFromTheDeviceAndFailuresFromItsList) {
  qj::HeadlessOptions options;
  options.desktop = qj::DesktopMode{1280, 1024, 16, 75};
  options.failingOperations = {qj::FailingOperation::InitSprite3DSystem, qj::FailingOperation::MakeSprite3D,
                               qj::FailingOperation::Begin3DPass};
  stop();
  start(std::move(options));
  EXPECT_EQ(ScanDesktops(), 1);
  EXPECT_EQ(DesktopWidth(0), 1280);
  EXPECT_EQ(DesktopHeight(0), 1024);
  EXPECT_EQ(DesktopDepth(0), 16);
  EXPECT_EQ(DesktopWidth(1), 0);
  EXPECT_EQ(InitSprite3DSystem(), 0);
  MakeSprite(1, 2, 2, kTextureSprite);
  EXPECT_EQ(MakeSprite3D(1, 1), 0);
  // Opening the screen is not in the failing list, so the 0 from Begin3DPass comes from the hook
  // and not from a missing screen.
  ASSERT_EQ(OpenFullScreen(32, 32, 32, ""), 1);
  EXPECT_EQ(Begin3DPass(), 0);

  qj::HeadlessOptions none;
  none.hasDisplay = false;
  stop();
  start(std::move(none));
  EXPECT_EQ(ScanDesktops(), 0);
  EXPECT_EQ(DesktopWidth(0), 0);
  EXPECT_EQ(DesktopDepth(0), 0);
}

TEST_F(Sprites3DTest, BoldFacesDrawHeavierStrokes) {
  // The ink of the same letters in the regular and the bold face.
  auto ink = [](int style) {
    const int font = LoadFontFace(-1, "Courier", 16, style);
    EXPECT_NE(font, 0);
    MakeSprite(3, 200, 40);
    BeginDrawing(SpriteTarget(3));
    // The font is chosen after BeginDrawing because a new drawing pass starts with the default
    // font.
    UseFont(FontHandle(font));
    DrawTextAt(0, 0, "MWHX", 0xFFFFFF, 0);
    int count = 0;
    // The text's background is drawn in 0, so only ink is counted. This has to come before
    // EndDrawing, while the sprite is still the drawing surface.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 200; ++x) count += qj::drawingSurface()->pixelAt(x, y) != 0;
    EndDrawing();
    return count;
  };
  const int regular = ink(0), bold = ink(kBoldFace);
  EXPECT_GT(bold, regular * 5 / 4) << regular << " " << bold;
}

TEST_F(Sprites3DTest, PriorityIsLeftAloneUnderTheHeadlessDevice) {
  const Handle self = GetCurrentProcess();
  EXPECT_NE(self, 0);
  EXPECT_EQ(SetPriorityClass(self, HIGH_PRIORITY_CLASS), 0);
  // The same handle is accepted here, so the 0 above is about the priority asked for and not about
  // the handle.
  EXPECT_EQ(SetPriorityClass(self, NORMAL_PRIORITY_CLASS), 1);
  EXPECT_EQ(SetPriorityClass(0, HIGH_PRIORITY_CLASS), 0);
}
