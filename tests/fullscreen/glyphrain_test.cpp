// glyphrain under the headless device: the desktop's mode, the font by the screen's
// height, the warm-up and the exits, the pace, and the layers as a viewer sees them.
#include <set>

#include "fullscreen_support.h"
#include "graphics/graphics_state.h"

int glyphrainMain();

namespace {

using namespace fullscreen;

qj::HeadlessOptions onDesktop(int w, int h, int depth, int maxFrames, const std::string& script = "") {
  qj::HeadlessOptions options = optionsWith(script, maxFrames);
  options.desktop = qj::DesktopMode{w, h, depth, 60};
  return options;
}

// The one font the program loaded, compared with Courier loaded at `pixels` in `bold`.
bool loadedFontIs(int pixels, bool bold) {
  const qj::Font* loaded = nullptr;
  qj::graphics().fonts.forEach([&](int, std::unique_ptr<qj::Font>& f) { loaded = f.get(); });
  const auto reference = qj::Font::load("Courier", pixels, bold, true);
  if (!loaded || !reference) return false;
  const qj::Glyph& a = loaded->glyph('M');
  const qj::Glyph& b = reference->glyph('M');
  return loaded->height() == reference->height() && a.advance == b.advance && a.coverage == b.coverage;
}

}  // namespace

TEST(GlyphRain, OpensAtTheDesktopsModeWithTheFontItsHeightAsks) {
  // H / 75 points at 96 dpi: 15 points are 20 pixels, 16 points 21; bold from 1200.
  const struct { int height; int pixels; bool bold; } cases[] = {{1199, 20, false}, {1200, 21, true}};
  for (const auto& c : cases) {
    auto options = onDesktop(1000, c.height, 32, 1);
    options.onFrame = [&](const qj::Frame& f) {
      EXPECT_EQ(f.pixels->width, 1000);
      EXPECT_EQ(f.pixels->height, c.height);
      EXPECT_TRUE(loadedFontIs(c.pixels, c.bold)) << c.height;
      EXPECT_FALSE(loadedFontIs(c.pixels, !c.bold)) << c.height;
    };
    EXPECT_EQ(qj::runHeadless(glyphrainMain, std::move(options)).frames, 1);
  }
  auto sixteen = onDesktop(640, 480, 16, 1);
  sixteen.onFrame = [](const qj::Frame& f) { EXPECT_EQ(f.pixels->format, qj::PixelFormat::Rgb565); };
  qj::runHeadless(glyphrainMain, std::move(sixteen));
}

TEST(GlyphRain, AKeyDuringTheWarmUpEndsItBeforeAnythingIsShown) {
  const qj::HeadlessResult r = qj::runHeadless(glyphrainMain, onDesktop(640, 480, 32, 0, "1 down A"));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.frames, 0);
}

TEST(GlyphRain, ShownPassesLastAtLeast65MillisecondsAndFocusLossEndsIt) {
  std::vector<std::uint64_t> shownAt;
  auto options = onDesktop(640, 480, 32, 0);
  options.onFrame = [&](const qj::Frame& f) {
    shownAt.push_back(f.virtualMicros);
    if (shownAt.size() == 6) setScreenFocus(false);
  };
  const qj::HeadlessResult r = qj::runHeadless(glyphrainMain, std::move(options));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.stopped);
  ASSERT_EQ(r.frames, 6);
  // Passes start 65 ms apart; each frame is shown at the retrace after its pass began,
  // so single gaps are 50 or 67 ms and five of them take 325 ms within a retrace.
  const std::uint64_t five = shownAt[5] - shownAt[0];
  EXPECT_GE(five, 325'000u - 16'667u);
  EXPECT_LE(five, 330'000u + 16'667u);
  for (std::size_t i = 1; i < shownAt.size(); ++i) EXPECT_GE(shownAt[i] - shownAt[i - 1], 49'000u) << i;
}

TEST(GlyphRain, StrokesShowTheFieldThroughABlackLayerFromTheFirstFrame) {
  auto options = onDesktop(800, 600, 32, 3);
  std::vector<qj::Surface> frames;
  options.onFrame = [&](const qj::Frame& f) { frames.push_back(*f.pixels); };
  qj::runHeadless(glyphrainMain, std::move(options));
  ASSERT_EQ(frames.size(), 3u);
  const qj::Surface& s = frames[0];
  // After the warm-up, streams cover the screen: every eighth of it shows strokes.
  for (int band = 0; band < 8; ++band) {
    int lit = 0;
    for (int y = band * 75; y < band * 75 + 75; ++y)
      for (int x = 0; x < 800; ++x) lit += colourAt(s, x, y) != 0;
    EXPECT_GT(lit, 500) << "band " << band;
  }
  // Lit pixels take many colours (the field, the highlights), none of them dark.
  std::set<int> colours;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const int c = colourAt(s, x, y);
      if (c == 0) continue;
      colours.insert(c);
      const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = c >> 16;
      ASSERT_GE(std::max({r, g, b}), 32) << x << "," << y;
    }
  EXPECT_GT(colours.size(), 50u);
  EXPECT_NE(frames[1].storage, frames[2].storage);  // the rain moves on
}

TEST(GlyphRain, AtSixteenBitsTheLayerIsTransparentAndOnlyFieldAndHighlightsShow) {
  auto options = onDesktop(640, 480, 16, 2);
  int black = -1;
  options.onFrame = [&](const qj::Frame& f) {
    black = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) black += colourAt(*f.pixels, x, y) == 0;
  };
  qj::runHeadless(glyphrainMain, std::move(options));
  EXPECT_EQ(black, 0);
}
