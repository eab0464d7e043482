// welcomedots under the headless device: typed keys flipping the background's blue, the
// bars added onto it and saturating, the dots of both words fading in row by row, and
// Escape leaving after the present.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "fullscreen_support.h"
#include "quickjolt/numbers.h"
#include "quickjolt/quickjolt.h"

int welcomedotsMain();

namespace {

using namespace fullscreen;

constexpr int kWidth = 1024, kHeight = 768;

// A word's dot grid as the program reads it back: the word in red on black in the
// default font at the top-left corner, (tw + 1) x (th + 1) cells.
struct Grid {
  int tw, th;
  std::vector<int> cells;
  bool dot(int x, int y) const { return cells[std::size_t(y) * (tw + 1) + x] != 0; }
};

Grid gridOf(const std::string& word) {
  const qj::Font& font = qj::Font::standard();
  Grid g{font.widthOf(word), font.height(), {}};
  qj::Surface s = qj::Surface::make(g.tw + 1, g.th + 1, qj::PixelFormat::Rgb888);
  font.draw(s, 0, 0, word, 255, 0, false);
  for (int y = 0; y <= g.th; ++y)
    for (int x = 0; x <= g.tw; ++x) g.cells.push_back(colourAt(s, x, y));
  return g;
}

// The top-left corner of the dot for grid cell (x, y) at time t.
struct Place {
  int x, y;
};
Place dotPlace(float t, int x, int y, int twG, double top) {
  const double a = double(t) + x / 20.0 + y / 20.0;
  return {qj::roundEven(20 * std::sin(a) + (10 * x - 5 * twG) + 512), qj::roundEven(20 * std::cos(a) + 10 * y + top)};
}

int barProfile(int row) { return 4 * std::min(row, 127 - row); }

}  // namespace

TEST(Welcomedots, TypedKeysFlipTheBackgroundBlue) {
  // v is the exclusive-or of the first character of each frame's typed keys; the blue
  // is (v * 100) mod 256.
  auto options = optionsWith(
      "2 down a\n3 up a\n"                   // v = 97: blue 9700 mod 256 = 228
      "5 down a\n6 up a\n"                   // v = 0 again: black
      "8 down Return\n9 up Return\n"         // no character
      "10 down Backspace\n11 up Backspace\n"
      "13 type ba\n"                         // only the first character: v = 98, blue 72
      "15 type a\n",                         // v = 98 ^ 97 = 3: blue 44
      17);
  const std::map<int, int> blueFrom = {{1, 0}, {3, 228}, {6, 0}, {13, 72}, {15, 44}};
  int checked = 0;
  options.onFrame = [&](const qj::Frame& f) {
    const int blue = std::prev(blueFrom.upper_bound(f.number))->second;
    // The bottom rows lie below every bar (at most 576 + 127) and every dot.
    for (const Place& p : {Place{0, 767}, Place{1020, 760}, Place{512, 720}})
      EXPECT_EQ(colourAt(*f.pixels, p.x, p.y), rgb(0, 0, blue)) << "frame " << f.number;
    ++checked;
  };
  const auto result = qj::runHeadless(welcomedotsMain, std::move(options));
  EXPECT_EQ(checked, 17);
  EXPECT_EQ(result.exitCode, 0);
}

TEST(Welcomedots, BarsAreAddedOntoTheBackgroundAndSaturate) {
  const Grid greeting = gridOf("BIENVENUE");
  const int column = kWidth - 4;
  ASSERT_LT(5 * greeting.tw + 512 + 20 + 16, column) << "the dots reach the column looked at";
  // Frame 1, t = 0: red and blue bars at y = nearest(256 sin(0) + 320) = 320 and
  // nearest(256 sin(3.14) + 320) = 320, green at nearest(256 sin(1.57) + 320) = 576; the
  // 'a' typed before it makes the background blue 228.
  auto options = optionsWith("1 type a\n", 1);
  options.onFrame = [&](const qj::Frame& f) {
    for (int y = 0; y < kHeight; ++y) {
      int want = rgb(0, 0, 228);
      if (y >= 320 && y < 448) want = rgb(barProfile(y - 320), 0, std::min(255, 228 + barProfile(y - 320)));
      if (y >= 576 && y < 704) want = rgb(0, barProfile(y - 576), 228);
      ASSERT_EQ(colourAt(*f.pixels, column, y), want) << "row " << y;
    }
  };
  qj::runHeadless(welcomedotsMain, std::move(options));
}

TEST(Welcomedots, DotsOfBothWordsFadeInFromTheirTopRows) {
  const Grid greeting = gridOf("BIENVENUE"), name = gridOf("CORVANTIS");
  // Frame 2 shows t = 0.075; the green bar lies at rows 576.. and adds no green above.
  const float t = qj::toFloat(0.0 + double(0.075f));
  auto options = optionsWith("", 2);
  int dots = 0;
  options.onFrame = [&](const qj::Frame& f) {
    if (f.number != 2) return;
    const qj::Surface& s = *f.pixels;
    auto look = [&](const Grid& g, double top) {
      for (int y = 1; y <= g.th; ++y)
        for (int x = 0; x <= g.tw; ++x) {
          if (!g.dot(x, y)) continue;
          const Place p = dotPlace(t, x, y, greeting.tw, top);
          // The disc's centre shows at alpha 10y: some green, which only the dots bring.
          EXPECT_GT((colourAt(s, p.x + 8, p.y + 8) >> 8) & 255, 0) << "dot " << x << "," << y;
          ++dots;
        }
    };
    look(greeting, 64);
    look(name, 10.0 * greeting.th + 96);  // the name's left edge is the greeting's
    // Above the greeting's first dots nothing but the black background shows.
    int firstRow = 0;
    while (firstRow <= greeting.th && [&] {
      for (int x = 0; x <= greeting.tw; ++x)
        if (greeting.dot(x, firstRow)) return false;
      return true;
    }()) ++firstRow;
    for (int y = 0; y < 64 + 10 * firstRow - 20; ++y)
      for (int x = 0; x < kWidth; ++x) ASSERT_EQ(colourAt(s, x, y), 0) << x << "," << y;
    // The top row of dots, at alpha 0, does not show: it brings no green at its centres.
    for (int x = 0; x <= greeting.tw; ++x)
      if (greeting.dot(x, 0)) {
        const Place p = dotPlace(t, x, 0, greeting.tw, 64);
        EXPECT_EQ((colourAt(s, p.x + 8, p.y + 8) >> 8) & 255, 0) << "top-row dot " << x;
      }
  };
  qj::runHeadless(welcomedotsMain, std::move(options));
  EXPECT_GT(dots, 100);
}

TEST(Welcomedots, EscapeLeavesAfterThePresent) {
  const auto result = qj::runHeadless(welcomedotsMain, optionsWith("4 down Escape\n", 50));
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.frames, 4);
}
