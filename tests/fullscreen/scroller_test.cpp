// scroller under the headless device: the empty first frame, the band with its embossed
// text and the reflection below it, the scroll and its restart, the figure's copies and
// the angle's wrap, and Escape.
#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "fullscreen_support.h"
#include "quickjolt/quickjolt.h"

int scrollerMain();

namespace {

using namespace fullscreen;

constexpr int kWidth = 640, kHeight = 480;
constexpr int kTopRows = 49;  // the band, its text and its reflection: rows 0..48
const char* const kText = "VOXTRELLA IS THE BEST PROGRAMING LANGUAGE IN THE WORLD!!!";
const int kOrange = rgb(255, 63, 0);

const qj::Font& arial24() {
  static const std::unique_ptr<qj::Font> font = qj::Font::load("Arial", 32, false, true);  // 24 pt at 96 dpi
  return *font;
}

// The first rows a pass draws with the text at scrollX, before the reflection: the band
// and the five copies of the text in the order they are drawn.
qj::Surface topRowsDrawn(int scrollX) {
  qj::Surface s = qj::Surface::make(kWidth, kTopRows, qj::PixelFormat::Rgb888);
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < kWidth; ++x) s.storage[std::size_t(y) * s.pitch + 4 * x + 1] = std::uint8_t(120 - 5 * y);
  const qj::Font& font = arial24();
  font.draw(s, scrollX, -6, kText, rgb(255, 255, 191), 0, true);
  font.draw(s, scrollX - 1, -5, kText, rgb(255, 255, 191), 0, true);
  font.draw(s, scrollX + 1, -5, kText, rgb(63, 63, 31), 0, true);
  font.draw(s, scrollX, -4, kText, rgb(63, 63, 31), 0, true);
  font.draw(s, scrollX, -5, kText, rgb(191, 191, 127), 0, true);
  return s;
}

// The same rows as shown: rows 0..25 mirrored onto 48..23, all taken before any is mixed
// back, each channel mixed with two truncating divisions.
qj::Surface topRowsAt(int scrollX) {
  qj::Surface s = topRowsDrawn(scrollX);
  const qj::Surface grabbed = s;
  for (int i = 0; i < 26; ++i) {
    const int intensity = i == 0 ? 1 : 5 * i;
    const int to = 48 - i;
    for (int x = 0; x < kWidth; ++x) {
      const int sprite = colourAt(grabbed, x, i), screen = colourAt(s, x, to);
      if (sprite == 0) continue;
      int mixed = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        const int a = (sprite >> shift) & 255, b = (screen >> shift) & 255;
        mixed |= std::min(255, a * intensity / 256 + b * (256 - intensity) / 256) << shift;
      }
      std::uint32_t pixel = s.pixelOf(mixed);
      std::memcpy(s.row(to) + 4 * x, &pixel, 4);
    }
  }
  return s;
}

// The text's x in each pass (from 1): 640, then 2 to the left a pass until it has
// wholly left the screen, then 640 again.
std::vector<int> scrollPositions(int passes) {
  const int negWidth = -arial24().widthOf(kText);
  std::vector<int> x(1, 0);
  int scrollX = 640;
  for (int p = 1; p <= passes; ++p) {
    x.push_back(scrollX);
    scrollX = scrollX > negWidth ? scrollX - 2 : 640;
  }
  return x;
}

// Compares rows 0..48 of a frame with the model, naming the first wrong pixel.
testing::AssertionResult topRowsMatch(const qj::Surface& frame, const qj::Surface& model) {
  for (int y = 0; y < kTopRows; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (colourAt(frame, x, y) != colourAt(model, x, y))
        return testing::AssertionFailure() << "at " << x << "," << y << ": " << std::hex << colourAt(frame, x, y)
                                           << " instead of " << colourAt(model, x, y);
  return testing::AssertionSuccess();
}

}  // namespace

TEST(Scroller, FirstFrameIsEmptyAndTheTextEntersFromTheRight) {
  auto options = optionsWith("", 3);
  int checked = 0;
  options.onFrame = [&](const qj::Frame& f) {
    const qj::Surface& s = *f.pixels;
    ASSERT_EQ(s.width, kWidth);
    ASSERT_EQ(s.height, kHeight);
    if (f.number == 1) {
      for (int y = 0; y < kHeight; y += 7)
        for (int x = 0; x < kWidth; x += 5) ASSERT_EQ(colourAt(s, x, y), 0) << x << "," << y;
    } else if (f.number == 2) {
      // The text starts at x = 640, wholly off the screen: the band and its reflection alone.
      EXPECT_TRUE(topRowsMatch(s, topRowsAt(640)));
      EXPECT_EQ(colourAt(s, 100, 0), rgb(0, 120, 0));
      EXPECT_EQ(colourAt(s, 100, 22), rgb(0, 10, 0));
      EXPECT_EQ(colourAt(s, 100, 23), rgb(0, 5, 0));  // black row 25 mixes nothing in
      EXPECT_EQ(colourAt(s, 100, 24), 0);     // row 24 is black: its reflection changes nothing
      EXPECT_EQ(colourAt(s, 100, 25), rgb(0, 5 * 115 / 256, 0));  // row 23 at intensity 115
      EXPECT_EQ(colourAt(s, 100, 47), rgb(0, 115 * 5 / 256, 0));  // row 1 at intensity 5
      EXPECT_EQ(colourAt(s, 100, 48), 0);     // row 0 at intensity 0, which counts as 1
      EXPECT_EQ(colourAt(s, 100, 49), 0);
    } else {
      EXPECT_TRUE(topRowsMatch(s, topRowsAt(638)));  // 2 pixels in: its first column shows
    }
    ++checked;
  };
  qj::runHeadless(scrollerMain, std::move(options));
  EXPECT_EQ(checked, 3);
}

// Frames show the pass before them; the text and its reflection are compared with the
// model at frames through the first restart and after it.
TEST(Scroller, TextScrollsTwoPixelsAFrameWithItsReflectionAndRestartsAt640) {
  const std::vector<int> x = scrollPositions(900);
  const int negWidth = -arial24().widthOf(kText);
  ASSERT_GT(-negWidth, 600) << "the text should be wider than the screen";
  // The pass that draws the text at its last place, wholly out on the left.
  int lastPass = 1;
  while (x[lastPass] > negWidth) ++lastPass;
  ASSERT_LT(lastPass + 3, 900);
  ASSERT_EQ(x[lastPass + 1], 640);
  const std::set<int> frames = {2, 30, 200, 330, lastPass, lastPass + 1, lastPass + 2, lastPass + 3};
  auto options = optionsWith("", lastPass + 3);
  int checked = 0;
  options.onFrame = [&](const qj::Frame& f) {
    if (!frames.count(f.number)) return;
    ++checked;
    EXPECT_TRUE(topRowsMatch(*f.pixels, topRowsAt(x[f.number - 1]))) << "frame " << f.number;
  };
  qj::runHeadless(scrollerMain, std::move(options));
  EXPECT_EQ(checked, static_cast<int>(frames.size()));
}

TEST(Scroller, TheTextReachesAboveTheScreenAndOnlyItsVisiblePartIsReflected) {
  // Pass 120 draws the text at x = 402: its letters fill rows 0 and up and are mirrored.
  auto options = optionsWith("", 121);
  options.onFrame = [&](const qj::Frame& f) {
    if (f.number != 121) return;
    const qj::Surface& s = *f.pixels;
    EXPECT_TRUE(topRowsMatch(s, topRowsAt(402)));
    int lit = 0, reflected = 0;
    for (int xx = 402; xx < kWidth; ++xx) {
      for (int y = 0; y < 12; ++y) lit += colourAt(s, xx, y) != rgb(0, 120 - 5 * y, 0);
      for (int y = 37; y < 48; ++y) reflected += colourAt(s, xx, y) != colourAt(s, 0, y);
    }
    EXPECT_GT(lit, 200);        // the letters, cut at the top edge
    EXPECT_GT(reflected, 200);  // and again, faint, below the band
    // The text's bottom reaches row 24, which is mirrored onto itself at intensity 120:
    // mixed with two truncating divisions a channel c becomes c*120/256 + c*136/256, one
    // less than c unless c is a multiple of 32. The band's black stays black.
    const qj::Surface drawn = topRowsDrawn(402);
    int darkened = 0;
    for (int xx = 0; xx < kWidth; ++xx) {
      const int c = colourAt(drawn, xx, 24), shown = colourAt(s, xx, 24);
      if (c == 0) {
        EXPECT_EQ(shown, 0) << xx;
        continue;
      }
      for (int shift = 0; shift < 24; shift += 8) {
        const int v = (c >> shift) & 255;
        EXPECT_EQ((shown >> shift) & 255, v * 120 / 256 + v * 136 / 256) << xx;
        darkened += (shown >> shift & 255) == v - 1;
      }
    }
    EXPECT_GT(darkened, 50);
  };
  qj::runHeadless(scrollerMain, std::move(options));
}

// The leading copy is 40 degrees ahead of frameAngle (0 in the first pass): at 90
// degrees a vertical orange line on x = 320, at 360 a flat one on the horizon; a full
// turn later the figure is the same again.
TEST(Scroller, FigureFlattensAtRightAnglesAndRepeatsAfterAFullTurn) {
  constexpr int kVertical = 52;   // pass 51: frameAngle 50, leading copy at 90 degrees
  constexpr int kFlat = 322;      // pass 321: frameAngle 320, leading copy at 360 degrees
  auto options = optionsWith("", kFlat + 360);
  std::vector<int> firstTurn;
  int checked = 0;
  options.onFrame = [&](const qj::Frame& f) {
    const qj::Surface& s = *f.pixels;
    if (f.number == kVertical) {
      ++checked;
      for (int y = 100; y < 420; ++y)
        EXPECT_EQ(colourAt(s, 320, y) == kOrange, y >= 120 && y <= 400) << "row " << y;
      for (int y = 100; y < 420; ++y) EXPECT_NE(colourAt(s, 319, y), kOrange);
    }
    if (f.number == kFlat) {
      ++checked;
      for (int xx = 100; xx < 540; ++xx)
        EXPECT_EQ(colourAt(s, xx, 260) == kOrange, xx >= 170 && xx <= 470) << "column " << xx;
      // The copies 1..40 degrees behind it (320..359) spread above and below it in reds.
      int redAbove = 0, redBelow = 0;
      for (int y = 120; y < 400; ++y)
        for (int xx = 0; xx < kWidth; ++xx) {
          const int c = colourAt(s, xx, y);
          if (c >= 10 && c <= 205) (y < 260 ? redAbove : redBelow) += (c - 10) % 5 == 0;
        }
      EXPECT_GT(redAbove, 500);
      EXPECT_GT(redBelow, 500);
    }
    if (f.number == kFlat || f.number == kFlat + 360) {
      std::vector<int> below;  // rows 60..479: the glow and the figure, no text
      for (int y = 60; y < kHeight; ++y)
        for (int xx = 0; xx < kWidth; ++xx) below.push_back(colourAt(s, xx, y));
      if (firstTurn.empty()) {
        firstTurn = below;
      } else {
        ++checked;
        EXPECT_TRUE(firstTurn == below) << "frameAngle did not wrap to 0 after 359";
      }
    }
  };
  qj::runHeadless(scrollerMain, std::move(options));
  EXPECT_EQ(checked, 3);
}

TEST(Scroller, HorizonGlowFadesFrom64OnRow260) {
  auto options = optionsWith("", 2);
  options.onFrame = [&](const qj::Frame& f) {
    if (f.number != 2) return;
    // Pass 1: the figure spans 0..40 degrees, its x at most 150 * cos(0) from 320; the
    // screen's left edge shows the glow alone.
    for (int i = 0; i < 64; ++i) {
      EXPECT_EQ(colourAt(*f.pixels, 5, 260 - i), rgb(0, 64 - i, 0)) << i;
      EXPECT_EQ(colourAt(*f.pixels, 5, 260 + i), rgb(0, 64 - i, 0)) << i;
    }
    EXPECT_EQ(colourAt(*f.pixels, 5, 196), 0);
    EXPECT_EQ(colourAt(*f.pixels, 5, 324), 0);
  };
  qj::runHeadless(scrollerMain, std::move(options));
}

// The pass after the third present sees Escape and ends before it presents its picture.
TEST(Scroller, EscapeEndsThePassThatSawIt) {
  const auto result = qj::runHeadless(scrollerMain, optionsWith("4 down Escape\n", 50));
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.frames, 3);
}
