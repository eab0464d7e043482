// idledoodle: the letter chain and the doodle combined as NOT(doodle OR letters), the
// title's frame count, the pointer's display count, and the ways it ends.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/runtime_state.h"
#include "device/headless/headless_device.h"
#include "device/run_harness.h"
#include "headless_test.h"
#include "graphics/graphics_state.h"
#include "quickjolt/quickjolt.h"

int idledoodleMain();

namespace {

const std::string kTitle = "Idle time (kinetic spring & lorenz strange attractor doodler) fps=";
constexpr std::uint32_t kSeed = 3;

qj::HeadlessDevice& running() { return dynamic_cast<qj::HeadlessDevice&>(qj::display()); }

struct DoodleRun {
  qj::HeadlessResult result;
  std::vector<qj::Surface> frames;      // kept when asked for
  std::vector<std::string> captions;    // at every frame
  std::vector<bool> cursorShown;        // at every frame
};

DoodleRun runDoodle(const std::string& script, int maxFrames, bool keepFrames,
              std::function<void(const qj::Frame&)> extra = nullptr,
              std::optional<std::uint32_t> startTick = std::nullopt) {
  DoodleRun run;
  qj::HeadlessOptions options = qjtest::optionsWith(script, maxFrames);
  options.seed = kSeed;
  options.startTick = startTick;
  options.onFrame = [&](const qj::Frame& f) {
    if (keepFrames && f.pixels) run.frames.push_back(*f.pixels);
    run.captions.push_back(running().caption(0));
    run.cursorShown.push_back(running().cursorShown());
    if (extra) extra(f);
  };
  run.result = qj::runHeadless(idledoodleMain, std::move(options));
  return run;
}

// The letters image of a frame: white, smoothed at the edges, where the 12 letters put
// their pixels (node i at x 400, y ys[i - 1]), on black.
qj::Surface lettersAt(const std::vector<int>& ys) {
  const std::string text = "VX IDLE TIME";
  qj::HeadlessDevice device{qj::HeadlessOptions()};
  qj::RunScope run(device.roles(), 1);
  MakeImage(0, 800, 600);
  LoadFontFace(1, "Arial", 24);
  for (int i = 0; i < 12; ++i) {
    BeginDrawing(ImageTarget(0));
    SetDrawingMode(kTransparentText);
    UseFont(FontHandle(1));
    DrawTextAt(400, ys[static_cast<std::size_t>(i)], text.substr(static_cast<std::size_t>(i), 1), 0xFFFFFF);
    EndDrawing();
  }
  BeginDrawing(ImageTarget(0));
  qj::Surface letters = *qj::drawingSurface();
  EndDrawing();
  return letters;
}

int at(const qj::Surface& s, int x, int y) { return s.colourOf(s.pixelAt(x, y)); }

}  // namespace

// The pointer starts 400, 300 from the window's outer corner, so the anchor sits the
// frame's size up and left of the letters; with the headless frame (1, 23) no spring pulls
// hard enough in the first frame to change a velocity, and the stack stays. With the
// pointer at (400, 200) in the second frame the first letter's pull rounds to a velocity
// of -2 and it alone rises.
TEST(Idledoodle, TheLettersShowBlackOverTheDoodlesComplement) {
  struct Case { const char* script; int frames; std::vector<int> letterY; };
  const Case cases[] = {
      {"", 2, std::vector<int>(12, 300)},
      {"3 mouse 400 200\n", 3, {298, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300}},
  };
  for (const Case& c : cases) {
    const DoodleRun run = runDoodle(c.script, c.frames, true);
    ASSERT_EQ(run.frames.size(), std::size_t(c.frames));
    EXPECT_EQ(at(run.frames[0], 400, 300), 0) << "the black background, painted at once";
    const qj::Surface& shown = run.frames.back();
    const qj::Surface letters = lettersAt(c.letterY);
    int blackPixels = 0;
    for (int y = 270; y < 360; ++y)
      for (int x = 380; x < 470; ++x) {
        // Over the black doodle every letters pixel shows inverted, its smoothed edges too.
        const int letter = at(letters, x, y);
        blackPixels += letter == 0xFFFFFF;
        ASSERT_EQ(at(shown, x, y), 0xFFFFFF ^ letter) << c.script << " at " << x << "," << y;
      }
    EXPECT_GT(blackPixels, 50);
  }
}

TEST(Idledoodle, TheFirstDiscShowsTheComplementOfBlueGreenRedDrawnInThatOrder) {
  qj::startRuntime(kSeed);
  const int blue = RandomUpTo(255), green = RandomUpTo(255), red = RandomUpTo(255);
  qj::stopRuntime();
  const int complement = 0xFFFFFF ^ (red | green << 8 | blue << 16);
  // Attractor step 1 from (0, 20, 22): x 3, z 22.01865; the pointer at (399, 277) gives
  // the disc's centre (429, 247) and radius 22.
  const DoodleRun run = runDoodle("", 2, true);
  const qj::Surface& shown = run.frames.back();
  EXPECT_EQ(at(shown, 429, 247), complement);
  EXPECT_EQ(at(shown, 429 - 22, 247), complement);
  EXPECT_EQ(at(shown, 429 + 21, 247), complement);
  EXPECT_EQ(at(shown, 429 + 22, 247), 0xFFFFFF);
  EXPECT_EQ(at(shown, 429, 247 + 22), 0xFFFFFF);
}

TEST(Idledoodle, TheTitleCountsTheFramesOfTheLastSecond) {
  // Frame 12's callback moves the clock past the next update: the frame after it counts
  // the frames since the first one.
  const DoodleRun run = runDoodle("", 16, false, [](const qj::Frame& f) {
    if (f.number == 12) running().sleepMicros(1'001'000);
  });
  std::vector<std::string> seen;
  for (const std::string& c : run.captions)
    if (!c.empty() && (seen.empty() || seen.back() != c)) seen.push_back(c);
  const std::vector<std::string> expected = {"idle time", kTitle + "1", kTitle + "10"};
  EXPECT_EQ(seen, expected);
}

TEST(Idledoodle, TheCountKeepsItsSecondAcrossTheTickCountsWrap) {
  // 250 ms before the 32-bit tick count wraps, 101 ms a frame (100 here, 1 for Sleep(0)).
  const DoodleRun run = runDoodle("", 60, false, [](const qj::Frame&) { running().sleepMicros(100'000); },
                            0xFFFFFFFFu - 250);
  std::set<std::string> figures;
  for (const std::string& c : run.captions)
    if (c.rfind(kTitle, 0) == 0) figures.insert(c.substr(kTitle.size()));
  // An update once the tick is past the next-update time: 1010 ms, 10 frames, later.
  EXPECT_EQ(figures, (std::set<std::string>{"1", "10"})) << "one update a second, not one a frame";
}

TEST(Idledoodle, ThePointerShowsOnlyOnceTheDisplayCountClimbsBackToZero) {
  // Frame 1 (the background) comes before the start's ShowCursor(false): -1. Loop frames
  // 1 and 2 (frames 2, 3) in the lower part: -3. The pointer enters the top band after
  // frame 4, which loop frame 3 shows before its own ShowCursor: -2, then -1, then 0 in
  // loop frame 5 (frame 6), which the callback of frame 7 sees.
  const DoodleRun run = runDoodle("5 mouse 100 10\n", 12, false);
  for (std::size_t frame = 1; frame <= 12; ++frame)
    EXPECT_EQ(run.cursorShown[frame - 1], frame == 1 || frame >= 7) << "frame " << frame;
}

TEST(Idledoodle, EscapeFromAnyWindowOrTheCloseRequestEndsIt) {
  // A press just after frame 3 is seen by the test at the end of the frame that showed it;
  // a close request then is the event the next frame takes, and that frame is the last.
  struct Case { const char* script; int frames; };
  for (const Case& c : {Case{"4 down Escape\n4 up Escape\n", 3}, Case{"4 close\n", 4}}) {
    const DoodleRun run = runDoodle(c.script, 0, false, [](const qj::Frame&) { running().setWindowFocus(0, false); });
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_FALSE(run.result.stopped) << c.script;
    EXPECT_EQ(run.result.frames, c.frames) << c.script;
  }
}

TEST(Idledoodle, WithoutAWindowItEndsQuietly) {
  qj::HeadlessOptions options;
  options.hasDisplay = false;
  const qj::HeadlessResult result = qj::runHeadless(idledoodleMain, std::move(options));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.frames, 0);
}
