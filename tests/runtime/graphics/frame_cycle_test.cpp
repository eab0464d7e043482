// Presenting frames: pacing by the frame rate and the retrace on the virtual clock; the
// clear of a frame.
#include <algorithm>
#include <vector>

#include "graphics/graphics_state.h"
#include "headless_test.h"

namespace {

// A box across the whole width of the 64-pixel screens below.
void bands(int y, int height, int colour) { FillBox(0, y, 64, height, colour); }

}  // namespace

class FrameCycleTest : public HeadlessTest {
 protected:
  // Virtual times at which `count` presents were shown.
  std::vector<std::uint64_t> presentTimes(int count, int sync) {
    std::vector<std::uint64_t> times;
    for (int i = 0; i < count; ++i) {
      PresentFrame(sync);
      times.push_back(headless->nowMicros());
    }
    return times;
  }
};

TEST_F(FrameCycleTest, WindowScreenStartsAtSixtyFramesPerSecond) {
  openWindowScreen();
  const auto t = presentTimes(61, 0);
  for (std::size_t i = 1; i < t.size(); ++i) EXPECT_GT(t[i] - t[i - 1], 1'000'000u / 61) << i;
  EXPECT_NEAR(static_cast<double>(t.back() - t.front()), 1e6 * 60 / 61, 2000);
}

TEST_F(FrameCycleTest, FrameRateCapsAndZeroRemovesTheCap) {
  openWindowScreen();
  const struct { int rate; std::uint64_t minGap; } cases[] = {{30, 1'000'000 / 31}, {100, 1'000'000 / 101}};
  for (const auto& c : cases) {
    SetFrameRate(c.rate);
    const auto t = presentTimes(5, 0);
    for (std::size_t i = 1; i < t.size(); ++i) {
      EXPECT_GT(t[i] - t[i - 1], c.minGap) << c.rate;
      EXPECT_LT(t[i] - t[i - 1], c.minGap + 100) << c.rate;
    }
  }
  // No cap and no retrace: no wait, but a frame drawn while the clock stood still took
  // the time of one, as it would on a real display.
  SetFrameRate(0);
  const auto t = presentTimes(3, 0);
  for (std::size_t i = 1; i < t.size(); ++i) {
    EXPECT_EQ(t[i] % (1'000'000 / 60), 0u) << i;
    EXPECT_LE(t[i] - t[i - 1], 1'000'000u / 60) << i;
    EXPECT_GT(t[i], t[i - 1]) << i;
  }
}

TEST_F(FrameCycleTest, SyncWaitsForTheNextRetrace) {
  openWindowScreen();
  SetFrameRate(0);
  const auto t = presentTimes(4, 1);
  for (std::size_t i = 1; i < t.size(); ++i) EXPECT_NEAR(static_cast<double>(t[i] - t[i - 1]), 1e6 / 60, 1);
}

TEST_F(FrameCycleTest, PresentWithoutAScreenEndsTheProgramQuietly) {
  try {
    PresentFrame();
    FAIL() << "the frame cycle went on without an output";
  } catch (const qj::ProgramEnded& ended) {
    EXPECT_EQ(ended.code, 0);
    EXPECT_FALSE(ended.stopped);
  }
}

TEST_F(FrameCycleTest, SleepAndTickCountUseTheVirtualClock) {
  const std::uint32_t before = GetTickCount();
  Sleep(250);
  EXPECT_EQ(GetTickCount() - before, 250u);
  // Sleep(0) gives up the time slice: a millisecond passes; a negative pause is Sleep(0).
  Sleep(0);
  EXPECT_EQ(GetTickCount() - before, 251u);
  Sleep(-5);
  EXPECT_EQ(GetTickCount() - before, 252u);
}

TEST_F(FrameCycleTest, TheTickCountStartsWhereTheRunSaysAndWrapsAround) {
  EXPECT_EQ(GetTickCount(), 10'000u);  // the default start
  qj::HeadlessOptions options;
  options.startTick = 4'294'967'290u;
  start(std::move(options));
  EXPECT_EQ(GetTickCount(), 4'294'967'290u);
  const std::uint32_t before = GetTickCount();
  Sleep(10);
  EXPECT_EQ(GetTickCount(), 4u);
  EXPECT_EQ(GetTickCount() - before, 10u) << "unsigned differences stay right over the wrap";
}

TEST_F(FrameCycleTest, AWindowProgramsRepaintsAndYieldsMoveTheClockAsRealTimeWould) {
  // A program that paints its window and polls its events in a loop, and one that only
  // yields: both see time pass, 60 frames or 1000 yields to the second.
  openWindowScreen(16, 16);
  SetFrameRate(0);
  const std::uint32_t start = GetTickCount();
  for (int i = 0; i < 60; ++i) {
    NextWindowEvent();
    PresentFrame(0);
  }
  EXPECT_NEAR(static_cast<double>(GetTickCount() - start), 1000.0, 17.0);
  const std::uint32_t yielding = GetTickCount();
  for (int i = 0; i < 1000; ++i) Sleep(0);
  EXPECT_EQ(GetTickCount() - yielding, 1000u);
}

TEST_F(FrameCycleTest, ABusyWaitOnTheTickCountStillEnds) {
  // A program that only reads the clock sees it move on, a millisecond at a time, so a
  // wait for 20 ms ends, after some reads but far fewer than the bound here.
  constexpr long kReadsAllowed = 1'000'000;
  const std::uint32_t start = GetTickCount();
  std::uint32_t now = start;
  long reads = 0;
  std::uint32_t largestStep = 0;
  while (now - start < 20 && reads < kReadsAllowed) {
    const std::uint32_t next = GetTickCount();
    largestStep = std::max(largestStep, next - now);
    now = next;
    ++reads;
  }
  EXPECT_EQ(now - start, 20u) << "the wait ended when 20 ms had passed, after " << reads << " reads";
  EXPECT_LT(reads, kReadsAllowed);
  EXPECT_GT(reads, 20) << "reading the clock is not a pause of its own";
  EXPECT_EQ(largestStep, 1u) << "no millisecond skipped";
}

TEST(HeadlessRun, FrameLimitStopsTheProgram) {
  qj::HeadlessOptions options;
  options.maxFrames = 3;
  int shown = 0;
  options.onFrame = [&](const qj::Frame& f) {
    ++shown;
    ASSERT_NE(f.pixels, nullptr);
    EXPECT_EQ(f.pixels->width, 320);
  };
  const auto result = qj::runHeadless(
      [] {
        const Handle w = OpenAppWindow(0, 0, 0, 320, 200, "t");
        OpenScreenInWindow(w, 0, 0, 320, 200, 0, 0, 0);
        for (;;) PresentFrame();
        return 5;
      },
      options);
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.frames, 3);
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(result.frameMicros.size(), 3u);
}

TEST(HeadlessRun, ProgramWithoutDisplayEndsWithZero) {
  qj::HeadlessOptions options;
  options.hasDisplay = false;
  const auto result = qj::runHeadless(
      [] {
        const Handle w = OpenAppWindow(0, 0, 0, 320, 200, "t");
        OpenScreenInWindow(w, 0, 0, 320, 200, 0, 0, 0);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(OpenFullScreen(640, 480, 32, "x"), 0);
        for (;;) {
          NextWindowEvent();
          PresentFrame();
        }
        return 5;
      },
      options);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.frames, 0);
}

// Presents paced by deadlines: a present's own cost does not lengthen the period, and one
// that comes more than a period late starts the deadlines again from its end instead of
// rushing.
class FramePacingTest : public FrameCycleTest {
 protected:
  void SetUp() override {
    qj::HeadlessOptions options;
    options.onFrame = [this](const qj::Frame&) {
      if (presentCost > 0) headless->sleepMicros(presentCost);
    };
    start(std::move(options));
    openWindowScreen();
  }
  std::uint64_t presentCost = 0;  // virtual time each present takes
};

TEST_F(FramePacingTest, TheCostOfAPresentDoesNotAddToThePeriod) {
  const struct { int rate, sync; std::uint64_t cost, period; } cases[] = {
      {50, 0, 3000, 1'000'000 / 51 + 1},
      {60, 0, 9000, 1'000'000 / 61 + 1},
      {0, 1, 5000, 1'000'000 / 60},  // the retrace alone
  };
  for (const auto& c : cases) {
    SetFrameRate(c.rate);
    presentCost = 0;
    PresentFrame(c.sync);
    headless->sleepMicros(50'000);  // start afresh
    presentCost = c.cost;
    std::vector<std::uint64_t> starts;
    for (int i = 0; i < 8; ++i) {
      PresentFrame(c.sync);
      starts.push_back(headless->nowMicros() - c.cost);  // when the present began
    }
    for (std::size_t i = 2; i < starts.size(); ++i)
      EXPECT_NEAR(static_cast<double>(starts[i] - starts[i - 1]), static_cast<double>(c.period), 2)
          << "rate " << c.rate << " present " << i;
  }
}

TEST_F(FramePacingTest, APresentMoreThanAPeriodLateStartsTheDeadlinesAgain) {
  SetFrameRate(50);
  const std::uint64_t period = 1'000'000 / 51 + 1;
  PresentFrame(0);
  PresentFrame(0);
  headless->sleepMicros(10 * period);  // a pause
  const std::uint64_t late = headless->nowMicros();
  PresentFrame(0);
  EXPECT_LT(headless->nowMicros() - late, 5u) << "shown at once";
  PresentFrame(0);
  EXPECT_NEAR(static_cast<double>(headless->nowMicros() - late), static_cast<double>(period), 5)
      << "and the next one a period later, not at once to catch up";
}

// ClearFrame is written when the pixels are next reached, and boxes across the whole
// width take their rows over it: every sequence must leave exactly the pixels of a clear
// written at once (forced here by a ReadPixel right after it), padding bytes included.
TEST_F(FrameCycleTest, ADeferredClearLeavesThePixelsOfAClearWrittenAtOnce) {
  using Steps = void (*)();
  const struct {
    const char* name;
    Steps steps;
  } cases[] = {
      {"bands from the top over all", [] { for (int y = 0; y < 48; y += 5) bands(y, 5, y * 3); }},
      {"bands below a gap", [] { bands(7, 4, 0x102030); bands(20, 3, 0x405060); }},
      {"bands from the bottom up", [] { for (int y = 40; y >= 0; y -= 8) bands(y, 8, y + 1); }},
      {"a band over bands painted", [] { bands(0, 30, 7); bands(5, 5, 9); }},
      {"a box short of the width", [] { FillBox(1, 0, 63, 10, 0x00FF00); }},
      {"boxes past every edge", [] { FillBox(-5, -3, 80, 6, 0x0000FF); FillBox(-1, 45, 70, 9, 0xFF0000); }},
      {"a box off the screen", [] { FillBox(0, -9, 64, 4, 0x00FFFF); FillBox(0, 48, 64, 4, 0x00FFFF); }},
      {"inverting", [] { SetDrawingMode(kInvertDestination); bands(0, 10, 0xFFFFFF); }},
      {"outlined", [] { SetDrawingMode(kOutlinedShapes); bands(0, 10, 0xFFFFFF); }},
      {"then a line and a box", [] { bands(0, 6, 7); DrawLineBetween(0, 9, 60, 20, 9); bands(6, 6, 8); }},
      {"then the pixel memory", [] { bands(0, 6, 7); PixelBufferAddress()[4 * 64 * 10] = 0x55; bands(20, 2, 3); }},
      {"cleared twice", [] { bands(0, 30, 7); ClearFrame(0x0A0B0C); bands(0, 10, 5); }},
  };
  for (const int depth : {32, 16})
    for (const int padding : {0, 6})
      for (const int clearColour : {0, MakeColour(1, 2, 3)})
        for (const auto& c : cases) {
          std::vector<std::uint8_t> pixels[2];
          for (const bool atOnce : {true, false}) {
            restartWith("", padding);
            ASSERT_EQ(OpenFullScreen(64, 48, depth, ""), 1);
            BeginDrawing(ScreenTarget());
            for (int y = 0; y < 48; ++y) DrawLineBetween(0, y, 63, y, y * 5 + 1);  // nothing like the clear
            ClearFrame(clearColour);
            if (atOnce) ReadPixel(0, 0);
            c.steps();
            EndDrawing();
            const qj::Surface& back = qj::graphics().screen.back();
            pixels[atOnce].assign(back.storage.begin(), back.storage.end());
          }
          EXPECT_EQ(pixels[0], pixels[1]) << c.name << ", " << depth << " bits, padding " << padding
                                          << ", clear " << clearColour;
        }
}
