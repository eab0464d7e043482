// The blend rules: blended sprites (intensity mixing) and the additive saturating mix,
// each row loop against its per-channel rule.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/graphics_state.h"
#include "graphics/pixels/blend_rows.h"
#include "headless_test.h"

namespace {

using Point = std::pair<int, int>;

// A pixel 0x00RRGGBB from its three channels (as colour integers, red lowest).
std::uint32_t mixEach(std::uint32_t s, std::uint32_t d, int (*rule)(int, int, int), int factor) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= std::uint32_t(rule(int((s >> shift) & 0xFF), int((d >> shift) & 0xFF), factor)) << shift;
  return out;
}

int screenColour(int x, int y) {
  const qj::Surface& back = qj::graphics().screen.back();
  return back.colourOf(back.pixelAt(x, y));
}

}  // namespace

TEST(BlendRule, TwoTruncatingDivisions) {
  const struct { int sprite, screen, intensity, want; } cases[] = {
      {255, 0, 125, 124},    // 31875 / 256 = 124.5
      {255, 255, 125, 254},  // 124 + 130: each term truncated on its own
      {120, 0, 1, 0},        // the faintest copy adds nothing ...
      {0, 120, 1, 119},      // ... and darkens the screen by one step
      {200, 100, 256, 200},  // full intensity: the sprite alone
      {255, 255, 512, 255},  // above 256: capped
      {0, 255, 512, 0},      // and never below 0
      {100, 40, 300, 111},   // 117 - 6: -6.875 truncates toward zero
  };
  for (const auto& c : cases)
    EXPECT_EQ(qj::blendedChannel(c.sprite, c.screen, c.intensity), c.want)
        << c.sprite << " over " << c.screen << " at " << c.intensity;
}

TEST(BlendRule, RowLoopMatchesTheRuleAndSkipsBlack) {
  std::mt19937 random(7);
  constexpr int kPixels = 67;  // not a multiple of any vector width
  for (int intensity : {1, 2, 5, 64, 125, 128, 255, 256, 257, 1000}) {
    std::vector<std::uint32_t> from(kPixels), to(kPixels);
    for (int i = 0; i < kPixels; ++i) {
      from[i] = random() & 0xFFFFFF;
      to[i] = random() & 0xFFFFFF;
    }
    from[3] = 0;         // black: skipped
    from[4] = 0x000001;  // nearly black: blended
    from[5] = 0xFFFFFF;
    to[5] = 0xFFFFFF;
    const std::vector<std::uint32_t> before = to;
    qj::blendRow(to.data(), from.data(), kPixels, intensity);
    for (int i = 0; i < kPixels; ++i) {
      const std::uint32_t want = from[i] == 0 ? before[i] : mixEach(from[i], before[i], qj::blendedChannel, intensity);
      ASSERT_EQ(to[i], want) << "pixel " << i << " at intensity " << intensity;
    }
  }
}

TEST(AddRule, SaturatesPerChannelAndNeverWraps) {
  EXPECT_EQ(qj::addedChannel(200, 100, 255), 255);
  EXPECT_EQ(qj::addedChannel(136, 100, 255), 236);
  EXPECT_EQ(qj::addedChannel(255, 7, 0), 7);
  EXPECT_EQ(qj::addedChannel(255, 0, 128), 128);
  EXPECT_EQ(qj::addedChannel(85, 0, 10), 3);  // 850 / 255, truncated
  std::vector<std::uint32_t> to = {0x00FF8040, 0x00102030, 0x00FFFFFF, 0};
  const std::vector<std::uint32_t> from = {0x00010203, 0, 0x00FFFFFF, 0x00FF8855};
  qj::addSaturatingRow(to.data(), from.data(), 4, 255);
  EXPECT_EQ(to[0], 0x00FF8243u);  // blue 255 stays 255, green and red grow
  EXPECT_EQ(to[1], 0x00102030u);  // black adds nothing
  EXPECT_EQ(to[2], 0x00FFFFFFu);
  EXPECT_EQ(to[3], 0x00FF8855u);
}

TEST(AddRule, RowLoopMatchesTheRuleForEveryChannelPair) {
  for (int alpha : {0, 1, 10, 127, 128, 254, 255}) {
    std::vector<std::uint32_t> from, to;
    for (std::uint32_t s = 0; s < 256; ++s)
      for (std::uint32_t d = 0; d < 256; ++d) {
        from.push_back(s | (d << 8) | (s << 16));
        to.push_back(d | (s << 8) | (255 - d) << 16);
      }
    const std::vector<std::uint32_t> before = to;
    qj::addSaturatingRow(to.data(), from.data(), static_cast<std::int64_t>(to.size()), alpha);
    for (std::size_t i = 0; i < to.size(); ++i)
      ASSERT_EQ(to[i], mixEach(from[i], before[i], qj::addedChannel, alpha)) << i << " at alpha " << alpha;
  }
}

using BlendedSpriteTest = HeadlessTest;

TEST_F(BlendedSpriteTest, MixesIntoTheBackBufferClippedAndSkipsBlack) {
  openWindowScreen(100, 80);
  ClearFrame(MakeColour(40, 80, 200));
  ASSERT_NE(MakeSprite(1, 4, 2), 0);
  BeginDrawing(SpriteTarget(1));
  FillBox(0, 0, 4, 2, MakeColour(255, 0, 100));
  PlotPixel(1, 0, 0);  // exactly black
  EndDrawing();
  ShowSpriteBlended(1, -2, 78, 64);  // only columns 2..3 of the top row land, at (0, 78)
  const int mixed = MakeColour(255 * 64 / 256 + 40 * 192 / 256, 80 * 192 / 256, 100 * 64 / 256 + 200 * 192 / 256);
  EXPECT_EQ(screenColour(0, 78), mixed);
  EXPECT_EQ(screenColour(1, 78), mixed);
  EXPECT_EQ(screenColour(2, 78), MakeColour(40, 80, 200));
  EXPECT_EQ(screenColour(0, 77), MakeColour(40, 80, 200));
  // Intensity 0 or less counts as 1.
  for (int intensity : {0, -5}) {
    ClearFrame(MakeColour(40, 80, 200));
    ShowSpriteBlended(1, 10, 10, intensity);
    EXPECT_EQ(screenColour(10, 10), MakeColour(0 + 40 * 255 / 256, 80 * 255 / 256, 0 + 200 * 255 / 256));
    EXPECT_EQ(screenColour(11, 10), MakeColour(40, 80, 200)) << "black pixel";
  }
  ShowSpriteBlended(1, INT32_MIN, INT32_MAX, 100);
  ShowSpriteBlended(7, 0, 0, 100);  // no such sprite
}

TEST_F(BlendedSpriteTest, SixteenBitScreenMixesItsQuantisedColours) {
  ASSERT_TRUE(OpenFullScreen(64, 48, 16, ""));
  ClearFrame(MakeColour(255, 255, 255));
  ASSERT_NE(MakeSprite(1, 2, 1), 0);
  BeginDrawing(SpriteTarget(1));
  PlotPixel(0, 0, MakeColour(0, 0, 255));
  EndDrawing();
  ShowSpriteBlended(1, 0, 0, 128);
  const qj::Surface& back = qj::graphics().screen.back();
  const int want = back.colourOf(back.pixelOf(MakeColour(127, 127, 255)));
  EXPECT_EQ(screenColour(0, 0), want);
  EXPECT_EQ(screenColour(1, 0), MakeColour(255, 255, 255));
}

using ReadBackTest = HeadlessTest;

TEST_F(ReadBackTest, ReadPixelGivesTheColourAndZeroOutside) {
  EXPECT_EQ(ReadPixel(0, 0), 0);  // no screen
  openWindowScreen(100, 80);
  ClearFrame(MakeColour(1, 2, 3));
  BeginDrawing(ScreenTarget());
  PlotPixel(99, 79, MakeColour(255, 136, 85));
  EndDrawing();
  EXPECT_EQ(ReadPixel(99, 79), 5605631);
  EXPECT_EQ(ReadPixel(0, 0), MakeColour(1, 2, 3));
  for (const Point& outside : {Point{-1, 0}, Point{100, 0}, Point{0, 80}, Point{INT32_MIN, INT32_MAX}})
    EXPECT_EQ(ReadPixel(outside.first, outside.second), 0) << outside.first << "," << outside.second;
}

TEST_F(ReadBackTest, GrabCopiesTheRectangleWithBlackOutsideAndBlackAsKey) {
  openWindowScreen(100, 80);
  ClearFrame(MakeColour(0, 0, 90));
  BeginDrawing(ScreenTarget());
  FillBox(0, 0, 3, 2, MakeColour(200, 10, 0));
  PlotPixel(1, 1, 0);
  EndDrawing();
  ASSERT_NE(MakeSprite(4, 50, 50), 0);  // replaced, size and all
  EXPECT_NE(GrabScreenToSprite(4, -1, -1, 5, 4, kTextureSprite), 0);
  const qj::SurfaceEntry* s = qj::surfaces().find(qj::HandleKind::Sprite, 4);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->pixels.width, 5);
  EXPECT_EQ(s->pixels.height, 4);
  EXPECT_EQ(s->flags, 4);
  const char* const expected[] = {  // R red, k black, b the screen's blue
      "kkkkk",
      "kRRRb",
      "kRkRb",
      "kbbbb"};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      const char c = expected[y][x];
      const int want = c == 'R' ? MakeColour(200, 10, 0) : c == 'b' ? MakeColour(0, 0, 90) : 0;
      EXPECT_EQ(s->pixels.colourOf(s->pixels.pixelAt(x, y)), want) << x << "," << y;
    }
  // Shown keyed, black is transparent.
  ClearFrame(MakeColour(0, 99, 0));
  ShowSpriteKeyed(4, 10, 10);
  EXPECT_EQ(screenColour(10, 10), MakeColour(0, 99, 0));
  EXPECT_EQ(screenColour(11, 11), MakeColour(200, 10, 0));
  // Grabbed again at the same size, into the same sprite.
  EXPECT_NE(GrabScreenToSprite(4, 10, 10, 5, 4, 1), 0);
  EXPECT_EQ(s, qj::surfaces().find(qj::HandleKind::Sprite, 4));
  EXPECT_EQ(s->pixels.colourOf(s->pixels.pixelAt(0, 0)), MakeColour(0, 99, 0));
  EXPECT_EQ(s->flags, 1);
  // -1 asks for a new number; bad sizes fail and leave the sprite as it was.
  const int fresh = GrabScreenToSprite(-1, 0, 0, 2, 2, 0);
  EXPECT_GT(fresh, 0);
  EXPECT_NE(SpriteTarget(fresh), 0);
  for (const Point& size : {Point{0, 1}, Point{1, -1}, Point{16385, 1}})
    EXPECT_EQ(GrabScreenToSprite(4, 0, 0, size.first, size.second, 0), 0);
  EXPECT_EQ(s->pixels.width, 5);
  // Entirely off the screen: all black.
  EXPECT_NE(GrabScreenToSprite(0, INT32_MAX, INT32_MIN, 3, 3, 0), 0);  // sprite 0 succeeds too
  const qj::SurfaceEntry* off = qj::surfaces().find(qj::HandleKind::Sprite, 0);
  EXPECT_EQ(off->pixels.colourOf(off->pixels.pixelAt(2, 2)), 0);
}

TEST_F(ReadBackTest, GrabWithoutAScreenFails) { EXPECT_EQ(GrabScreenToSprite(1, 0, 0, 4, 4, 0), 0); }

using FrontColourLineTest = HeadlessTest;

TEST_F(FrontColourLineTest, ALineWithoutAColourUsesTheFrontColour) {
  openWindowScreen(20, 20);
  ClearFrame(MakeColour(9, 9, 9));
  BeginDrawing(ScreenTarget());
  DrawLineBetween(0, 0, 3, 0);  // front colour black after BeginDrawing
  SetFrontColour(MakeColour(255, 63, 0));
  DrawLineBetween(0, 2, 3, 5);
  EndDrawing();
  for (int x = 0; x <= 3; ++x) {
    EXPECT_EQ(screenColour(x, 0), 0);
    EXPECT_EQ(screenColour(x, 2 + x), MakeColour(255, 63, 0));  // both ends drawn
  }
  EXPECT_EQ(screenColour(4, 0), MakeColour(9, 9, 9));
  BeginDrawing(ScreenTarget());  // resets the front colour to black
  DrawLineBetween(5, 5, 5, 5);
  EndDrawing();
  EXPECT_EQ(screenColour(5, 5), 0);
}

class TypedTextTest : public HeadlessTest {
 protected:
  void reachFrame(int frame) {
    while (headless->framesShown() + 1 < frame) PresentFrame(0);
  }
};

TEST_F(TypedTextTest, KeysCountWhenReleasedAndEachOnlyOnce) {
  restartWith(
      "1 type xy\n"
      "2 down a\n"
      "3 up a\n"
      "3 down Return\n"
      "4 up Return\n"
      "4 down Backspace\n"
      "4 up Backspace\n"
      "5 down 7\n5 down Space\n5 up Space\n5 up 7\n"
      "6 up b\n"  // released without being down: no key was typed
      "7 tap c\n");
  openWindowScreen();
  EXPECT_EQ(TypedText(), "xy");
  EXPECT_EQ(TypedText(), "");
  reachFrame(2);
  EXPECT_EQ(TypedText(), "");  // held, not yet released
  reachFrame(3);
  EXPECT_EQ(TypedText(), "a");
  reachFrame(4);
  EXPECT_EQ(TypedText(), "");  // Return and Backspace give no character
  reachFrame(5);
  EXPECT_EQ(TypedText(), " 7");  // in the order of release
  reachFrame(6);
  EXPECT_EQ(TypedText(), "");
  reachFrame(7);
  EXPECT_EQ(TypedText(), "");  // a tapped key is down for one frame
  reachFrame(8);
  EXPECT_EQ(TypedText(), "c");
}

using LeaveFullScreenTest = HeadlessTest;

TEST_F(LeaveFullScreenTest, ClosesTheScreenAndTheNextPresentEndsTheProgram) {
  ASSERT_TRUE(OpenFullScreen(64, 48, 32, ""));
  const int window = qj::graphics().screen.deviceWindow;
  ClearFrame(MakeColour(1, 2, 3));
  LeaveFullScreen();
  EXPECT_FALSE(headless->windowHasFocus(window));  // the device window is gone
  EXPECT_EQ(ScreenTarget(), 0);
  EXPECT_EQ(ReadPixel(0, 0), 0);
  ClearFrame(0);  // nothing to draw on, no crash
  ShowSpriteBlended(1, 0, 0, 10);
  LeaveFullScreen();  // twice is harmless
  EXPECT_TRUE(OpenFullScreen(64, 48, 32, ""));  // and a new one can open
  LeaveFullScreen();
  try {
    PresentFrame();
    FAIL() << "the frame cycle went on without a screen";
  } catch (const qj::ProgramEnded& ended) {
    EXPECT_EQ(ended.code, 0);
  }
}
