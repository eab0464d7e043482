// The runtime under the full-screen programs: opening a full screen, its 16-bit format,
// direct pixel memory, outlined shapes, presenting, and the screen in the background.
#include <algorithm>
#include <cstring>
#include <memory>

#include "core/runtime_state.h"
#include "fullscreen_support.h"
#include "quickjolt/quickjolt.h"

namespace {

using namespace fullscreen;

// The tests build on this fixture by calling start, opening a screen and then reading the back
// buffer directly. Several call start again within one test to get a different padding or display
// setting; framePictures is not emptied in between, so a test that checks it has to start only
// once.
class FullScreenTest : public HeadlessTest {
 protected:
  void start(const std::string& script = "", int rowPadding = 0, bool hasDisplay = true) {
    qj::HeadlessOptions options = optionsWith(script);
    options.rowPadding = rowPadding;
    options.hasDisplay = hasDisplay;
    options.onFrame = [this](const qj::Frame& f) { framePictures.push_back(f.pixels != nullptr); };
    HeadlessTest::start(std::move(options));
  }
  qj::Surface& back() { return qj::graphics().screen.back(); }
  int screenWindow() { return qj::graphics().screen.deviceWindow; }

  // The pixels of a small sprite target drawn by `draw`, as rows of '#' and '.'.
  template <class Draw>
  std::vector<std::string> spritePicture(int w, int h, Draw draw) {
    // Slot 7 is reused by every call, so the dots in a picture also rely on MakeSprite handing
    // back a black sprite. Any nonzero pixel becomes '#', which means `draw` must use a colour
    // that does not round to black in the screen's format.
    MakeSprite(7, w, h);
    BeginDrawing(SpriteTarget(7));
    draw();
    // The pixels are read before EndDrawing, while the sprite is still the current drawing
    // surface.
    const qj::Surface* s = qj::drawingSurface();
    std::vector<std::string> rows(h, std::string(w, '.'));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (s->pixelAt(x, y) != 0) rows[y][x] = '#';
    EndDrawing();
    return rows;
  }

  std::vector<bool> framePictures;  // per recorded frame: whether it carried a picture
};

}  // namespace

TEST_F(FullScreenTest, DepthSetsTheBackBufferFormatAndPaddingTheRowPitch) {
  // Depth 15 shares the 5-6-5 format with 16, and 24 takes four bytes per pixel just like 32.
  const struct { int depth; qj::PixelFormat format; int code; int bytes; } cases[] = {
      {15, qj::PixelFormat::Rgb565, 3, 2}, {16, qj::PixelFormat::Rgb565, 3, 2}, {24, qj::PixelFormat::Rgb888, 7, 4},
      {32, qj::PixelFormat::Rgb888, 7, 4}};
  for (const auto& c : cases) {
    for (int padding : {0, 12}) {
      start("", padding);
      ASSERT_EQ(OpenFullScreen(320, 200, c.depth, "t"), 1) << c.depth;
      EXPECT_EQ(back().format, c.format);
      ASSERT_TRUE(BeginDrawing(ScreenTarget()));
      EXPECT_EQ(PixelBufferFormat(), c.code) << c.depth;
      // For 320 pixels with 12 bytes of padding this gives 652 at two bytes per pixel and 1292 at
      // four.
      EXPECT_EQ(PixelBufferPitch(), 320 * c.bytes + padding) << c.depth;
      EXPECT_EQ(PixelBufferAddress(), back().storage.data());
      EndDrawing();
    }
  }
}

TEST_F(FullScreenTest, ClearFrameFillsEveryPixelAndLeavesThePadding) {
  for (int depth : {16, 32})
    for (int padding : {0, 12})
      for (int colour : {0, 0xFFFFFF, 0x123456}) {
        start("", padding);
        ASSERT_EQ(OpenFullScreen(20, 6, depth, "t"), 1);
        // The marker byte covers pixels and padding alike. None of the three colours produces it
        // as a pixel, so a pixel that ClearFrame skips shows up, and so does a write that runs on
        // into the padding.
        std::fill(back().storage.begin(), back().storage.end(), 0xAB);
        ClearFrame(colour);
        const qj::Surface& s = back();
        for (int y = 0; y < s.height; ++y) {
          for (int x = 0; x < s.width; ++x)
            ASSERT_EQ(s.pixelAt(x, y), s.pixelOf(colour)) << depth << " " << padding << " " << colour;
          // At 16 bits and padding 12 this checks bytes 40 to 51 of the row; without padding the
          // loop has nothing to do.
          for (int i = s.width * s.bytesPerPixel(); i < s.pitch; ++i) ASSERT_EQ(s.row(y)[i], 0xAB);
        }
      }
}

TEST_F(FullScreenTest, OpeningFailsWithZero) {
  start();
  for (int depth : {0, 8, 14, 31, 64}) EXPECT_EQ(OpenFullScreen(320, 200, depth, "t"), 0) << depth;
  EXPECT_EQ(OpenFullScreen(0, 200, 32, "t"), 0);
  EXPECT_EQ(OpenFullScreen(320, 16385, 32, "t"), 0);
  EXPECT_EQ(OpenFullScreen(320, 200, 32, "t"), 1);
  EXPECT_EQ(OpenFullScreen(320, 200, 32, "t"), 0) << "a second full screen";
  // A fresh start drops the screen opened above, so this failure comes from the absent display and
  // not from a screen that is already open.
  start("", 0, false);
  EXPECT_EQ(OpenFullScreen(320, 200, 32, "t"), 0) << "no display";
  EXPECT_EQ(ScreenTarget(), 0);
}

// A 16-bit screen keeps 5-6-5 pixels: the low bits of each component are lost as a
// 16-bit mode loses them, so colour 1 is colour 0 and is the key colour black.
TEST_F(FullScreenTest, SixteenBitScreenQuantisesColoursLikeA565Mode) {
  start();
  ASSERT_EQ(OpenFullScreen(64, 48, 16, "t"), 1);
  // Reads the raw 16 bits, since colourAt would convert them back to a colour integer and hide the
  // stored layout. The address is null outside BeginDrawing and EndDrawing, hence the pair around
  // the copy.
  auto firstPixel = [&] {
    BeginDrawing(ScreenTarget());
    std::uint16_t v;
    std::memcpy(&v, PixelBufferAddress(), 2);
    EndDrawing();
    return v;
  };
  // Red and blue lose three bits, green two. (8, 4, 8) becomes 1, 1, 1, or 0x0800 + 0x0020 +
  // 0x0001 = 0x0821; (127, 127, 63) becomes 15, 31, 7, or 0x7800 + 0x03E0 + 0x0007 = 0x7BE7.
  const struct { int colour; std::uint16_t pixel; } cases[] = {
      {0, 0},           {1, 0},           {MakeColour(7, 3, 7), 0}, {MakeColour(8, 4, 8), 0x0821},
      {0xFFFFFF, 0xFFFF}, {MakeColour(255, 0, 0), 0xF800}, {MakeColour(0, 255, 0), 0x07E0},
      {MakeColour(0, 0, 255), 0x001F}, {MakeColour(127, 127, 63), 0x7BE7}};
  for (const auto& c : cases) {
    ClearFrame(c.colour);
    EXPECT_EQ(firstPixel(), c.pixel) << std::hex << c.colour;
  }
  // Sprites take the screen's format: a sprite of colour 1 is all key colour.
  MakeSprite(3, 4, 4);
  BeginDrawing(SpriteTarget(3));
  EXPECT_EQ(PixelBufferFormat(), 3);
  EXPECT_EQ(PixelBufferPitch(), 8);
  FillBox(0, 0, 4, 4, 1);
  EndDrawing();
  ClearFrame(0xFFFFFF);
  // The same sprite is shown both ways: keyed, it leaves the white screen untouched; unkeyed, it
  // paints black.
  ShowSpriteKeyed(3, 0, 0);
  EXPECT_EQ(firstPixel(), 0xFFFF);
  ShowSprite(3, 0, 0);
  EXPECT_EQ(firstPixel(), 0);
}

TEST_F(FullScreenTest, PixelMemoryIsThereOnlyWhileDrawing) {
  start("", 16);
  EXPECT_EQ(PixelBufferFormat(), 0);
  EXPECT_EQ(PixelBufferAddress(), nullptr);
  EXPECT_EQ(PixelBufferPitch(), 0);
  ASSERT_EQ(OpenFullScreen(64, 48, 32, "t"), 1);
  EXPECT_EQ(PixelBufferAddress(), nullptr) << "before BeginDrawing";
  ASSERT_TRUE(BeginDrawing(ScreenTarget()));
  std::uint8_t* memory = PixelBufferAddress();
  const int pitch = PixelBufferPitch();
  ASSERT_EQ(pitch, 64 * 4 + 16);
  const std::uint32_t red = 0x00FF0000;  // format 7: red in bits 16..23
  // Pixel (5, 3) lies at byte 3 * 272 + 20 = 836. Stepping by width * 4 instead of the pitch would
  // miss it because of the 16 padding bytes.
  std::memcpy(memory + 3 * pitch + 5 * 4, &red, 4);
  EndDrawing();
  EXPECT_EQ(PixelBufferFormat(), 0);
  EXPECT_EQ(PixelBufferAddress(), nullptr);
  EXPECT_EQ(PixelBufferPitch(), 0);
  // The stored pixel has red in its high bits while a colour integer has it in the lowest byte, so
  // this also checks the conversion.
  EXPECT_EQ(colourAt(back(), 5, 3), MakeColour(255, 0, 0));
  // A sprite's memory has no padding.
  MakeSprite(2, 10, 3);
  ASSERT_TRUE(BeginDrawing(SpriteTarget(2)));
  EXPECT_EQ(PixelBufferFormat(), 7);
  EXPECT_EQ(PixelBufferPitch(), 40);
  EndDrawing();
}

TEST_F(FullScreenTest, OutlinedBoxesAreTheirBordersClippedToTheTarget) {
  start();
  ASSERT_EQ(OpenFullScreen(64, 48, 32, "t"), 1);
  using Picture = std::vector<std::string>;
  // A box covers x to x + w - 1. From -1, width 5 ends at column 3, still visible, while width 6
  // ends at column 4, just outside; the interior stays black either way.
  const struct { int x, y, w, h; Picture drawn; } cases[] = {
      {0, 0, 4, 4, {"####", "#..#", "#..#", "####"}},
      {1, 0, 1, 4, {".#..", ".#..", ".#..", ".#.."}},
      {0, 2, 4, 1, {"....", "....", "####", "...."}},
      {1, 1, 2, 2, {"....", ".##.", ".##.", "...."}},
      {-1, -1, 5, 5, {"...#", "...#", "...#", "####"}},  // the left and top sides lie outside
      {-1, -1, 6, 6, {"....", "....", "....", "...."}},  // the whole border lies outside
  };
  for (const auto& c : cases) {
    const Picture drawn = spritePicture(4, 4, [&] {
      SetDrawingMode(kOutlinedShapes);
      FillBox(c.x, c.y, c.w, c.h, 0xFFFFFF);
    });
    EXPECT_EQ(drawn, c.drawn) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
}

TEST_F(FullScreenTest, InTheBackgroundPresentsShowNothingSpritesAreNotDrawnAndKeysReadUp) {
  start("1 down Escape\n");
  ASSERT_EQ(OpenFullScreen(64, 48, 32, "t"), 1);
  MakeSprite(1, 2, 2);
  BeginDrawing(SpriteTarget(1));
  FillBox(0, 0, 2, 2, 0xFFFFFF);
  EndDrawing();

  headless->setWindowFocus(screenWindow(), false);
  PollKeyboard();
  EXPECT_FALSE(KeyHeld(kScanEscape));
  // A scan code out of range must read as up rather than fail.
  EXPECT_FALSE(KeyHeld(-1));
  ShowSprite(1, 0, 0);
  ShowSpriteKeyed(1, 4, 0);
  EXPECT_EQ(colourAt(back(), 0, 0), 0);
  EXPECT_EQ(colourAt(back(), 4, 0), 0);
  // This present still counts as a frame, but one without a picture: the first entry, false, in
  // the final check.
  PresentFrame();

  headless->setWindowFocus(screenWindow(), true);
  // The script sends no second key press, so the key can only read down here if its state outlived
  // the loss of focus.
  PollKeyboard();
  EXPECT_TRUE(KeyHeld(kScanEscape)) << "a key still down reads down again";
  ShowSprite(1, 0, 0);
  EXPECT_EQ(colourAt(back(), 0, 0), 0xFFFFFF);
  PresentFrame();
  EXPECT_EQ(framePictures, (std::vector<bool>{false, true}));
}

TEST_F(FullScreenTest, PresentTakesPendingEventsAndEndsOnACloseRequest) {
  start("1 close\n");
  ASSERT_EQ(OpenFullScreen(64, 48, 32, "t"), 1);
  try {
    PresentFrame();
    FAIL() << "the close request was not handled";
  } catch (const qj::ProgramEnded& ended) {
    EXPECT_EQ(ended.code, 0);
    EXPECT_FALSE(ended.stopped);
  }
  // The close request is taken before the frame is recorded, so the interrupted present leaves no
  // entry.
  EXPECT_TRUE(framePictures.empty());
}

TEST_F(FullScreenTest, FullScreenStartsUncappedAndKeepsToTheRateSet) {
  start();
  ASSERT_EQ(OpenFullScreen(64, 48, 32, "t"), 1);
  auto presentAt = [&](int sync) {
    PresentFrame(sync);
    return headless->nowMicros();
  };
  // No cap and no retrace: no wait, but drawing the frame took the time of one.
  const std::uint64_t first = presentAt(0);
  const std::uint64_t second = presentAt(0);
  // The clock moves to the next multiple of 16666 microseconds strictly after `first`: 20000 would
  // lead to 33332, and exactly 16666 would too.
  EXPECT_EQ(second, (first / (1'000'000 / 60) + 1) * (1'000'000 / 60));
  // `second` already lies on such a multiple, so waiting for one retrace takes exactly one full
  // period.
  EXPECT_EQ(presentAt(1) - second, 1'000'000u / 60);
  SetFrameRate(60);
  // This present only sets the starting point; the gap before it is not measured, as the cap was
  // just changed.
  std::uint64_t last = presentAt(0);
  for (int i = 0; i < 5; ++i) {
    const std::uint64_t now = presentAt(0);
    // With a rate of 60 the gap must be 16394 to 16492 microseconds, a little shorter than the
    // 16666 of a retrace.
    EXPECT_GT(now - last, 1'000'000u / 61);
    EXPECT_LT(now - last, 1'000'000u / 61 + 100);
    last = now;
  }
}
