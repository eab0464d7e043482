// Keyed copies from a sprite's runs: the same pixels as comparing every pixel, the runs
// worked out only when they pay, and never used once the sprite has changed.
#include "core/key_runs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "graphics/graphics_state.h"
#include "graphics/pixels/blit.h"
#include "headless_test.h"

using qj::KeyRuns;
using qj::PixelFormat;
using qj::Surface;

namespace {

// Key pixels alone, in runs and whole rows; opaque runs at both edges and cut by them.
bool isKey(int x, int y, int w) {
  return y % 5 == 4 || (x / 20 + y) % 3 == 0 || x % 50 == 25 || (x == w - 1 && y % 2);
}

Surface patterned(int w, int h, PixelFormat f, std::uint32_t key) {
  Surface s = Surface::make(w, h, f, 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = isKey(x, y, w) ? key : std::uint32_t(x * 3 + y * 50 + 1);
      std::memcpy(s.row(y) + x * s.bytesPerPixel(), &v, s.bytesPerPixel());
    }
  return s;
}

int screenColour(int x, int y) {
  const Surface& back = qj::graphics().screen.back();
  return back.colourOf(back.pixelAt(x, y));
}

}  // namespace

TEST(KeyRuns, CopiesFromRunsMatchComparingEveryPixel) {
  const std::uint32_t key = 0x00FF00;
  for (PixelFormat f : {PixelFormat::Rgb888, PixelFormat::Rgb565})
    for (int w : {16, 40, 100, 300}) {
      Surface sprite = patterned(w, 12, f, key);
      KeyRuns runs;
      ASSERT_TRUE(qj::findKeyRuns(sprite, key, runs)) << w;
      // Every cut: off the left, the right, the top and bottom, wholly on.
      for (int x : {-w + 1, -23, 0, 5, 320 - w, 310}) {
        for (int y : {-5, 2, 7}) {
          Surface compared = Surface::make(320, 16, f, 2), fromRuns = compared;
          qj::copySurface(compared, sprite, x, y, true, key);
          qj::copySurface(fromRuns, sprite, x, y, true, key, &runs);
          ASSERT_EQ(compared.storage, fromRuns.storage)
              << (f == PixelFormat::Rgb888 ? "888" : "565") << " width " << w << " at " << x
              << "," << y;
        }
      }
    }
}

TEST(KeyRuns, FoundOnlyWhereRunsAreLong) {
  Surface stripes = Surface::make(64, 4, PixelFormat::Rgb888);  // black, key 1: one run a row
  KeyRuns runs;
  ASSERT_TRUE(qj::findKeyRuns(stripes, 1, runs));
  EXPECT_EQ(runs.runs.size(), 4u);
  EXPECT_EQ(runs.runs[2].x, 0);
  EXPECT_EQ(runs.runs[2].length, 64);
  EXPECT_TRUE(qj::findKeyRuns(stripes, 0, runs));  // all key: no runs at all
  EXPECT_TRUE(runs.runs.empty());
  ASSERT_EQ(runs.rowStart.size(), 5u);
  // A checkerboard has a run every other pixel: not worth keeping.
  Surface board = patterned(64, 4, PixelFormat::Rgb888, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 64; ++x) {
      const std::uint32_t v = (x + y) % 2 ? 0 : 0x123456;
      std::memcpy(board.row(y) + x * 4, &v, 4);
    }
  EXPECT_FALSE(qj::findKeyRuns(board, 0, runs));
  EXPECT_TRUE(runs.runs.empty());
}

TEST(KeyRuns, CacheWorksThemOutAtTheSecondCopyOfAVersion) {
  Surface s = Surface::make(32, 4, PixelFormat::Rgb888);
  qj::KeyRunsCache cache;
  EXPECT_EQ(cache.runsFor(s, 1, 7), nullptr);  // first copy of version 1
  const KeyRuns* runs = cache.runsFor(s, 1, 7);
  ASSERT_NE(runs, nullptr);
  EXPECT_EQ(runs->runs.size(), 4u);
  EXPECT_EQ(cache.runsFor(s, 1, 7), runs);
  EXPECT_EQ(cache.runsFor(s, 2, 7), nullptr);  // a new version starts over
  EXPECT_NE(cache.runsFor(s, 2, 7), nullptr);
  EXPECT_EQ(cache.runsFor(s, 2, 0), nullptr);  // so does a new key
  EXPECT_NE(cache.runsFor(s, 2, 0), nullptr);
}

// Through the contract: whatever changes a sprite between two keyed shows shows.
class KeyedShowTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    openWindowScreen(100, 80);
    ASSERT_EQ(MakeSprite(1, 40, 20), 1);
    BeginDrawing(SpriteTarget(1));
    FillBox(0, 0, 40, 20, 0x00FF00);
    FillBox(10, 0, 5, 20, 0);  // a key-coloured stripe
    EndDrawing();
  }
  // Shows the sprite keyed over blue three times, so that its runs are in use.
  void showThrice() {
    for (int i = 0; i < 3; ++i) {
      ClearFrame(0x0000FF);
      ShowSpriteKeyed(1, 5, 5);
    }
  }
};

TEST_F(KeyedShowTest, RunsInUseShowTheSprite) {
  showThrice();
  EXPECT_EQ(screenColour(5, 5), 0x00FF00);
  EXPECT_EQ(screenColour(15, 5), 0x0000FF);  // the stripe
  EXPECT_EQ(screenColour(20, 24), 0x00FF00);
  EXPECT_EQ(screenColour(20, 25), 0x0000FF);  // below the sprite
}

TEST_F(KeyedShowTest, DrawingOnTheSpriteShows) {
  showThrice();
  BeginDrawing(SpriteTarget(1));
  FillBox(0, 0, 3, 3, 0);        // a new hole
  PlotPixel(12, 2, 0xFF0000);    // and a pixel in the stripe
  FillBox(30, 10, 4, 4, 0xFFFF00);  // opaque pixels of a new colour: the runs stay alike
  EndDrawing();
  showThrice();
  EXPECT_EQ(screenColour(5, 5), 0x0000FF);
  EXPECT_EQ(screenColour(17, 7), 0xFF0000);
  EXPECT_EQ(screenColour(36, 16), 0xFFFF00);
  EXPECT_EQ(screenColour(34, 16), 0x00FF00);
}

TEST_F(KeyedShowTest, ScreenGrabbedIntoTheSpriteShows) {
  showThrice();
  ClearFrame(0xFF8000);
  ASSERT_EQ(GrabScreenToSprite(1, 0, 0, 40, 20, 0), 1);
  SetSpriteKeyColour(1, 0);
  showThrice();
  EXPECT_EQ(screenColour(15, 5), 0xFF8000);  // the stripe is opaque now
  EXPECT_EQ(screenColour(30, 20), 0xFF8000);
  ClearFrame(0x123456);
  ASSERT_EQ(GrabScreenToSprite(1, 0, 0, 40, 20, 0), 1);  // same key, all-new pixels
  SetSpriteKeyColour(1, 0);
  showThrice();
  EXPECT_EQ(screenColour(5, 5), 0x123456);
}

TEST_F(KeyedShowTest, PixelMemoryWritesShowEvenWhileStillDrawing) {
  showThrice();
  BeginDrawing(SpriteTarget(1));
  std::uint8_t* pixels = PixelBufferAddress();
  const int pitch = PixelBufferPitch();
  showThrice();  // shown while it is the target
  const std::uint32_t blue = 0x0000FF, black = 0;  // pixel values 0x00RRGGBB
  std::memcpy(pixels + 2 * pitch + 12 * 4, &blue, 4);
  std::memcpy(pixels + 2 * pitch + 0 * 4, &black, 4);
  showThrice();
  EXPECT_EQ(screenColour(17, 7), 0xFF0000);
  EXPECT_EQ(screenColour(5, 7), 0x0000FF);
  EndDrawing();
  showThrice();
  EXPECT_EQ(screenColour(17, 7), 0xFF0000);
}

TEST_F(KeyedShowTest, NewKeyOrNewSpriteShows) {
  showThrice();
  SetSpriteKeyColour(1, 0x00FF00);
  showThrice();
  EXPECT_EQ(screenColour(5, 5), 0x0000FF);  // green is the key now
  EXPECT_EQ(screenColour(15, 5), 0);        // and black shows
  ASSERT_EQ(MakeSprite(1, 40, 20), 1);      // replaced: all black, key black
  showThrice();
  EXPECT_EQ(screenColour(5, 5), 0x0000FF);
  EXPECT_EQ(screenColour(20, 10), 0x0000FF);
}
