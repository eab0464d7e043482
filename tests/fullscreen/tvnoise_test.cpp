// tvnoise under the headless device: the noise and the windows drawn from the run's random
// numbers in their order, every pixel of the frames, the windows at the far edges, and the
// exit through exactly one black frame.
#include <algorithm>
#include <vector>

#include "core/runtime_state.h"
#include "fullscreen_support.h"

int tvnoiseMain();

namespace {

using namespace fullscreen;

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kPixels = kWidth * kHeight;  // 786 432

// What the program should draw from the run's random numbers: one grey per pixel, row by
// row, then left and top of each frame's window.
struct Draws {
  std::vector<int> greys;
  std::vector<int> lefts, tops;
};

Draws drawsOf(std::uint32_t seed, int frames) {
  Draws d;
  qj::startRuntime(seed);
  for (int i = 0; i < kPixels; ++i) d.greys.push_back(RandomUpTo(255));
  for (int i = 0; i < frames; ++i) {
    d.lefts.push_back(RandomUpTo(768));
    d.tops.push_back(RandomUpTo(408));
  }
  qj::stopRuntime();
  return d;
}

int greyAt(const Draws& d, int x, int y) { return d.greys[std::size_t(y) * kWidth + x] * 0x10101; }

// The first fault of a frame that should show window (left, top, +256, +360) stretched
// over the screen: four times across, and down each row from the source row under its centre.
void expectWindow(const qj::Surface& s, const Draws& d, int left, int top, int frame) {
  ASSERT_EQ(s.width, kWidth);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (colourAt(s, x, y) != greyAt(d, left + x / 4, top + (2 * y + 1) * 360 / (2 * kHeight))) {
        ADD_FAILURE() << "frame " << frame << " pixel " << x << "," << y << " is not window " << left << ","
                      << top;
        return;
      }
}

}  // namespace

TEST(Tvnoise, PaintsOneRandomGreyPerPixelRowByRowThenTakesTwoNumbersAFrame) {
  const Draws d = drawsOf(7, 3);
  auto options = optionsWith("", 3);
  options.seed = 7;
  options.onFrame = [&](const qj::Frame& f) {
    ASSERT_TRUE(f.pixels);
    if (f.number == 1) {
      const qj::Surface& back = qj::graphics().screen.back();
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          if (colourAt(back, x, y) != greyAt(d, x, y)) {
            ADD_FAILURE() << "back pixel " << x << "," << y;
            return;
          }
    }
    expectWindow(*f.pixels, d, d.lefts[f.number - 1], d.tops[f.number - 1], f.number);
    // 360 rows over 768 do not go evenly: as a viewer sees it, 312 rows twice, 48 three times.
    std::vector<int> runs;
    for (int y = 0, run = 1; y < kHeight; ++y, ++run)
      if (y + 1 == kHeight || std::memcmp(f.pixels->row(y), f.pixels->row(y + 1), kWidth * 4) != 0) {
        runs.push_back(run);
        run = 0;
      }
    EXPECT_EQ(std::count(runs.begin(), runs.end(), 2), 312);
    EXPECT_EQ(std::count(runs.begin(), runs.end(), 3), 48);
  };
  EXPECT_EQ(qj::runHeadless(tvnoiseMain, std::move(options)).frames, 3);
}

TEST(Tvnoise, TheWindowMayEndExactlyAtTheRightAndBottomEdges) {
  constexpr int kSearch = 4000;
  const Draws d = drawsOf(1, kSearch);
  const auto rightmost = std::find(d.lefts.begin(), d.lefts.end(), 768) - d.lefts.begin();
  const auto lowest = std::find(d.tops.begin(), d.tops.end(), 408) - d.tops.begin();
  ASSERT_LT(rightmost, kSearch);
  ASSERT_LT(lowest, kSearch);
  int checked = 0;
  auto options = optionsWith("", int(std::max(rightmost, lowest)) + 1);
  options.onFrame = [&](const qj::Frame& f) {
    const int i = f.number - 1;
    if (i != rightmost && i != lowest) return;
    expectWindow(*f.pixels, d, d.lefts[i], d.tops[i], f.number);
    ++checked;
  };
  qj::runHeadless(tvnoiseMain, std::move(options));
  EXPECT_EQ(checked, rightmost == lowest ? 1 : 2);
}

TEST(Tvnoise, EscapeBlanksTheScreenWithExactlyOneBlackFrameAndEndsWithZero) {
  std::vector<bool> black;
  std::vector<std::uint64_t> times;
  auto options = optionsWith("4 down Escape\n", 20);
  options.onFrame = [&](const qj::Frame& f) {
    ASSERT_TRUE(f.pixels);
    times.push_back(f.virtualMicros);
    black.push_back(std::all_of(f.pixels->storage.begin(), f.pixels->storage.end(),
                                [](std::uint8_t b) { return b == 0; }));
  };
  const qj::HeadlessResult result = qj::runHeadless(tvnoiseMain, std::move(options));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(black, (std::vector<bool>{false, false, false, false, true}));
  ASSERT_EQ(times.size(), 5u);
  EXPECT_EQ(times[4] - times[3], 16000u) << "the black frame is shown without waiting for the retrace";
}

TEST(Tvnoise, EndsOnlyOnEscapeSeenAtASnapshotOnACloseAndWithoutADisplay) {
  const struct {
    const char* what;
    const char* script;
    bool display;
    int frames;
    bool stopped;
  } cases[] = {
      {"Escape down through the painting", "1 down Escape\n", true, 2, false},
      // A press between two snapshots is not lost, however short: the snapshot sees it held.
      {"Escape pressed and let go before the first snapshot", "1 down Escape\n1 up Escape\n", true, 2, false},
      {"Escape let go in the background", "1 down Escape\n1 focus off\n2 up Escape\n3 focus on\n", true, 10,
       true},
      {"a close request", "3 close\n", true, 2, false},
      {"no display", "", false, 0, false},
  };
  for (const auto& c : cases) {
    auto options = optionsWith(c.script, 10);
    options.hasDisplay = c.display;
    const qj::HeadlessResult result = qj::runHeadless(tvnoiseMain, std::move(options));
    EXPECT_EQ(result.exitCode, 0) << c.what;
    EXPECT_EQ(result.stopped, c.stopped) << c.what;
    EXPECT_EQ(result.frames, c.frames) << c.what;
  }
}
