// pulseletters under the headless device: the ring sprite, and the word laid out on the
// grid the clock sets, at chosen ticks of the virtual clock.
#include <array>
#include <cmath>

#include "fullscreen_support.h"
#include "graphics/pixels/raster.h"
#include "quickjolt/numbers.h"

int pulselettersMain();

namespace {

using namespace fullscreen;

const LetterPicture kWord = {
    "###.  ####  .##.  ####",
    "#..#  #...  #..#  .##.",
    "###.  ###.  ####  .##.",
    "#..#  #...  #..#  .##.",
    "###.  ####  #..#  .##.",
};

// Seventeen outlined circles of radius 16 down to 0 around (16, 16), red 255 - 14i.
qj::Surface ringSprite() {
  qj::Surface ring = qj::Surface::make(32, 32, qj::PixelFormat::Rgb888);
  for (int i = 0; i <= 16; ++i)
    qj::fillCircle(ring, 16, 16, 16 - i, qj::Paint{ring.pixelOf(255 - 14 * i), false}, true);
  return ring;
}

// The screen the word shows on a grid of `pitch` pixels, from the letters' pictures.
qj::Surface wordOnGrid(double pitch) {
  qj::Surface screen = qj::Surface::make(1024, 768, qj::PixelFormat::Rgb888);
  const qj::Surface ring = ringSprite();
  const std::array<double, 4> offset = {0, 4 * pitch + 16, 8 * pitch + 32, 12 * pitch + 64};
  for (int letter = 0; letter < 4; ++letter)
    for (int r = 0; r < 5; ++r)
      for (int j = 0; j < 4; ++j)
        if (kWord[r][6 * letter + j] == '#')
          qj::copySurface(screen, ring, qj::roundEven(offset[letter] + j * pitch),
                          qj::roundEven(r * pitch), true, 0);
  return screen;
}

}  // namespace

TEST(Pulseletters, RingsDarkenInwardsBy14AndLeaveTheCornersKeyed) {
  auto options = optionsWith("", 2);
  options.onFrame = [](const qj::Frame& f) {
    if (f.number == 1) return advanceClockTo(f, 12566);  // pitch 48: the blocks stand apart
    const qj::Surface& s = *f.pixels;
    // The first block of B stands at (0, 0); along its middle row each ring shows one
    // pixel on either side.
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(colourAt(s, x, 16), 255 - 14 * x) << x;
      EXPECT_EQ(colourAt(s, 31 - x, 16), 255 - 14 * x) << x;
    }
    EXPECT_EQ(colourAt(s, 16, 0), 255);
    EXPECT_EQ(colourAt(s, 15, 15), 45);  // radius 1: the 2 x 2 square at the centre
    EXPECT_EQ(colourAt(s, 0, 0), 0);
  };
  qj::runHeadless(pulselettersMain, std::move(options));
}

// The clock is set before frames 2 to 5 so that blockPitch comes out at 32 (within
// 0.007), 48, 16 and 41.25 exactly; the last puts sums on halves, which go to even.
TEST(Pulseletters, WordStandsOnTheGridTheClockSets) {
  const struct { std::uint32_t tick; double pitch; int rightmostColumn; } cases[] = {
      {10996, 32, 544}, {12566, 48, 784}, {15708, 16, 304}, {158034, 41.25, 683}};
  auto options = optionsWith("", 5);
  int checked = 0;
  options.onFrame = [&](const qj::Frame& f) {
    if (f.number >= 2) {
      const auto& c = cases[f.number - 2];
      const qj::Surface expected = wordOnGrid(c.pitch);
      EXPECT_TRUE(f.pixels->storage == expected.storage) << "pitch " << c.pitch;
      // The top row stands at y 0 and the last block column where the layout says.
      EXPECT_EQ(colourAt(*f.pixels, 16, 0), 255);
      const int right = c.rightmostColumn;
      EXPECT_EQ(colourAt(*f.pixels, right + 31, 16), 255) << "pitch " << c.pitch;
      EXPECT_EQ(colourAt(*f.pixels, right + 32, 16), 0) << "pitch " << c.pitch;
      ++checked;
    }
    if (f.number <= 4) advanceClockTo(f, cases[f.number - 1].tick);
  };
  qj::runHeadless(pulselettersMain, std::move(options));
  EXPECT_EQ(checked, 4);
}

TEST(Pulseletters, EscapeEndsItAfterThatFramesPresent) {
  const auto result = qj::runHeadless(pulselettersMain, optionsWith("2 down Escape\n", 50));
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.frames, 2);
}
