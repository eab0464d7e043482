// desktopmelt: the desktop captured before its window exists, red drops run down random
// columns, and the frame in which the first drop reaches the bottom is the last.
#include <gtest/gtest.h>

#include <vector>

#include "core/runtime_state.h"
#include "device/headless/headless_device.h"
#include "headless_test.h"
#include "graphics/pixels/raster.h"
#include "quickjolt/quickjolt.h"

int desktopmeltMain();

namespace {

constexpr int kRed = 0x0000FF;
constexpr std::uint32_t kSeed = 7;

struct MeltRun {
  qj::HeadlessResult result;
  std::vector<qj::Surface> frames;
  int left = -1, top = -1;
};

MeltRun runMelt(int width, int height, const std::string& script = "",
            qj::Surface picture = qj::Surface()) {
  MeltRun run;
  qj::HeadlessOptions options = qjtest::optionsWith(script);
  options.seed = kSeed;
  options.desktop = {width, height, 32, 60};
  options.desktopPicture = std::move(picture);
  options.onFrame = [&](const qj::Frame& f) {
    if (f.pixels) run.frames.push_back(*f.pixels);
    run.left = WindowLeft(0);
    run.top = WindowTop(0);
  };
  run.result = qj::runHeadless(desktopmeltMain, std::move(options));
  return run;
}

int patternAt(int x, int y) { return (x & 0xFF) | ((y & 0xFF) << 8) | (((x + y) & 0xFF) << 16); }

// The melt as its rules give it with the run's random numbers: frames played and the
// picture at the end.
struct Model {
  int frames = 0;
  qj::Surface picture;
};

Model modelMelt(int width, int height) {
  Model m;
  m.picture = qj::Surface::make(width, height, qj::PixelFormat::Rgb888);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) qj::plotPixel(m.picture, x, y, {m.picture.pixelOf(patternAt(x, y)), false});
  qj::startRuntime(kSeed);
  std::vector<int> row(static_cast<std::size_t>(width), -1);
  bool finished = false;
  while (!finished) {
    ++m.frames;
    for (int pick = 0; pick < width; ++pick) {
      const int k = RandomUpTo(width - 1);
      if (row[k] < height) {
        ++row[k];
        qj::fillCircle(m.picture, k, row[k], 7, {m.picture.pixelOf(kRed), false}, false);
      }
      if (row[k] == height) finished = true;
    }
  }
  qj::stopRuntime();
  return m;
}

}  // namespace

TEST(Desktopmelt, ShowsTheCapturedDesktopInABorderlessWindowAtTheOrigin) {
  const MeltRun run = runMelt(64, 40, "2 down Escape\n");
  ASSERT_GE(run.frames.size(), 1u);
  const qj::Surface& first = run.frames.front();  // the view, before any drop
  ASSERT_EQ(first.width, 64);
  ASSERT_EQ(first.height, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(first.colourOf(first.pixelAt(x, y)), patternAt(x, y)) << x << "," << y;
  EXPECT_EQ(run.left, 0) << "no frame around a borderless pop-up";
  EXPECT_EQ(run.top, 0);
}

TEST(Desktopmelt, TheDesktopPictureIsWhatItMelts) {
  qj::Surface picture = qj::Surface::make(30, 20, qj::PixelFormat::Rgb888);
  qj::fillSurface(picture, picture.pixelOf(0x123456));
  const MeltRun run = runMelt(30, 20, "2 down Escape\n", picture);
  ASSERT_FALSE(run.frames.empty());
  EXPECT_EQ(run.frames.front().colourOf(run.frames.front().pixelAt(29, 19)), 0x123456);
}

TEST(Desktopmelt, EndsAfterTheFrameInWhichTheFirstDropReachesTheBottom) {
  for (const auto& [width, height] : {std::pair{48, 20}, std::pair{80, 50}}) {
    const MeltRun run = runMelt(width, height);
    const Model model = modelMelt(width, height);
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_FALSE(run.result.stopped) << "it ends on its own";
    // The view's first painting, then one repaint a frame, the last one complete.
    ASSERT_EQ(static_cast<int>(run.frames.size()), 1 + model.frames) << width << " x " << height;
    EXPECT_EQ(run.frames.back().storage, model.picture.storage) << width << " x " << height;
  }
}

TEST(Desktopmelt, EscapeEndsItWhicheverWindowHasTheFocus) {
  qj::HeadlessOptions options = qjtest::optionsWith("3 down Escape\n3 up Escape\n");
  options.desktop = {64, 40, 32, 60};
  int frames = 0;
  options.onFrame = [&](const qj::Frame&) {
    ++frames;
    dynamic_cast<qj::HeadlessDevice&>(qj::display()).setWindowFocus(0, false);
  };
  const qj::HeadlessResult result = qj::runHeadless(desktopmeltMain, std::move(options));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_FALSE(result.stopped);
  // A press in effect from frame 3 happens just after frame 2, the first repaint, and
  // that frame's test sees it.
  EXPECT_EQ(frames, 2) << "the frame that sees the quick press is the last";
}

TEST(Desktopmelt, WithoutADisplayItEndsQuietly) {
  qj::HeadlessOptions options;
  options.hasDisplay = false;
  const qj::HeadlessResult result = qj::runHeadless(desktopmeltMain, std::move(options));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.frames, 0);
}
