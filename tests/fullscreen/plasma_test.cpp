// plasma under the headless device: the sine table seen through the pixels, every pixel of
// the frames, the offset's wrap, and rows addressed by the pitch.
#include <array>
#include <cmath>
#include <cstring>

#include "fullscreen_support.h"
#include "quickjolt/numbers.h"

int plasmaMain();

namespace {

using namespace fullscreen;

constexpr int kWidth = 800, kHeight = 600;

// 32 + 32 sin(i * 1.125 degrees), with the constants as 32-bit floats.
const std::array<int, 1600> kSine = [] {
  std::array<int, 1600> table{};
  for (int i = 0; i < 1600; ++i)
    table[i] = qj::roundEven(32.0 + 32.0 * std::sin(i * double(1.125f) * double(3.14159265f) / double(180.0f)));
  return table;
}();

// The offset frame n (from 1) draws with: 0, 6, ..., 318, then 0 again.
int offsetOfFrame(int n) { return 6 * ((n - 1) % 54); }

// The red intensity of pixel (x, y) at `offset`; green and blue stay 0.
int plasmaAt(int x, int y, int offset) { return kSine[x + offset] + kSine[x + y] + kSine[y + offset]; }

// Compares one frame with the table, row by row through the pitch; the first fault only.
void expectPlasma(const qj::Surface& s, int offset, int frame) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (colourAt(s, x, y) != plasmaAt(x, y, offset)) {
        ADD_FAILURE() << "frame " << frame << " pixel " << x << "," << y << " is "
                      << colourAt(s, x, y) << ", not " << plasmaAt(x, y, offset);
        return;
      }
}

}  // namespace

TEST(Plasma, FirstFrameShowsTheSineTableAndStartsAt96) {
  auto options = optionsWith("", 1);
  options.onFrame = [](const qj::Frame& f) {
    const qj::Surface& s = *f.pixels;
    ASSERT_EQ(s.width, kWidth);
    ASSERT_EQ(s.format, qj::PixelFormat::Rgb888);
    EXPECT_EQ(colourAt(s, 0, 0), 96);
    // Row 0 of the first frame is 2 * sine[x] + sine[0], so it shows the table itself.
    auto sine = [&](int x) { return (colourAt(s, x, 0) - 32) / 2; };
    EXPECT_EQ(sine(0), 32);
    const int first[] = {33, 33, 34, 35, 35};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(sine(i), first[i - 1]) << i;
    for (int i = 76; i <= 83; ++i) EXPECT_EQ(sine(i), 64) << i;
    for (int i = 236; i <= 243; ++i) EXPECT_EQ(sine(i), 0) << i;
    for (int i = 0; i + 320 < kWidth; ++i) EXPECT_EQ(sine(i + 320), sine(i)) << i;
  };
  qj::runHeadless(plasmaMain, std::move(options));
}

TEST(Plasma, EveryPixelFollowsTheTableAndTheOffsetJumpsFrom318To0) {
  auto options = optionsWith("", 57);
  options.onFrame = [](const qj::Frame& f) {
    const int offset = offsetOfFrame(f.number);
    expectPlasma(*f.pixels, offset, f.number);
    if (f.number == 54) {
      EXPECT_EQ(offset, 318);
      EXPECT_EQ(colourAt(*f.pixels, 0, 0), 2 * kSine[318] + 32);
    }
    if (f.number == 55) {
      EXPECT_EQ(colourAt(*f.pixels, 0, 0), 96);  // the small jump back
    }
  };
  const auto result = qj::runHeadless(plasmaMain, std::move(options));
  EXPECT_EQ(result.frames, 57);
}

TEST(Plasma, PaddedRowsAreAddressedByThePitchAndThePaddingStaysUntouched) {
  for (int padding : {64, 12}) {
    auto options = optionsWith("", 4);
    options.rowPadding = padding;
    options.onFrame = [padding](const qj::Frame& f) {
      auto& s = const_cast<qj::Surface&>(*f.pixels);
      ASSERT_EQ(s.pitch, kWidth * 4 + padding);
      if (f.number > 1) {
        for (int y = 0; y < kHeight; ++y)
          for (int i = kWidth * 4; i < s.pitch; ++i)
            ASSERT_EQ(s.row(y)[i], 0xA5) << "padding " << padding << " row " << y;
        expectPlasma(s, offsetOfFrame(f.number), f.number);
      }
      // Marks the padding; the frames after this one must leave it as it is.
      for (int y = 0; y < kHeight; ++y) std::memset(s.row(y) + kWidth * 4, 0xA5, padding);
    };
    qj::runHeadless(plasmaMain, std::move(options));
  }
}

TEST(Plasma, EscapeEndsItAfterThatFramesPresent) {
  const auto result = qj::runHeadless(plasmaMain, optionsWith("3 down Escape\n", 50));
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.frames, 3);
}

TEST(Plasma, WithoutADisplayItEndsWithoutDrawing) {
  auto options = optionsWith("", 10);
  options.hasDisplay = false;
  const auto result = qj::runHeadless(plasmaMain, std::move(options));
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.frames, 0);
}
