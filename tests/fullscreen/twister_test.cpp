// twister under the headless device: its three failure messages, the disc texture to the
// pixel, and the stack on purple as a viewer sees it.
#include "core/runtime_state.h"
#include "fullscreen_support.h"
#include "graphics/graphics_state.h"

int twisterMain();

namespace {

using namespace fullscreen;

constexpr int kPurple = 85 + 85 * 65536;

}  // namespace

TEST(Twister, EachFailedPreparationShowsItsMessageAndEnds) {
  const struct { const char* failing; bool display; const char* message; } cases[] = {
      {"InitSpriteSystem", true, "Error | Sprite system can't be initialized | 0"},
      {"InitKeyboardInput", true, "Error | Sprite system can't be initialized | 0"},
      {"InitSprite3DSystem", true, "Error | Sprite3D system can't be initialized correctly | 0"},
      {"OpenFullScreen", true, "Error | Can't open a 640*480 - 32 bit screen ! | 0"},
      {"", false, "Error | Can't open a 640*480 - 32 bit screen ! | 0"},
  };
  for (const auto& c : cases) {
    qj::HeadlessOptions options = optionsWith("", 5);
    if (*c.failing) options.failingOperations = {*qj::failingOperationNamed(c.failing)};
    options.hasDisplay = c.display;
    const qj::HeadlessResult r = qj::runHeadless(twisterMain, std::move(options));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.frames, 0) << c.failing;
    EXPECT_EQ(r.messages, std::vector<std::string>{c.message}) << c.failing;
  }
}

TEST(Twister, TheDiscTextureCarriesIntoGreenAndLeavesItsRimTransparent) {
  auto options = optionsWith("", 1);
  options.onFrame = [](const qj::Frame&) {
    const qj::SurfaceEntry* texture = qj::runtime().surfaces().find(qj::HandleKind::Sprite, 0);
    ASSERT_NE(texture, nullptr);
    const qj::Surface& s = texture->pixels;
    ASSERT_EQ(s.width, 128);
    ASSERT_EQ(s.height, 128);
    EXPECT_EQ(texture->keyColour, 0);
    int painted = 0;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        const int c = colourAt(s, x, y);
        if (c == 0) continue;
        ++painted;
        ASSERT_EQ((c >> 8) & 0xFF, 86) << x << "," << y;
      }
    EXPECT_EQ(painted, 12849);
    // v = 329 at the centre and on the axes, 262 and 396 on the diagonals, 280 at (100, 80):
    // red v - 256, blue v / 2.
    const struct { int x, y, v; } probes[] = {{64, 64, 329}, {64, 10, 329}, {100, 64, 329},
                                              {90, 90, 262}, {40, 88, 396}, {100, 80, 280}};
    for (const auto& p : probes) EXPECT_EQ(colourAt(s, p.x, p.y), rgb(p.v - 256, 86, p.v / 2)) << p.x << "," << p.y;
    EXPECT_EQ(colourAt(s, 64, 0), 0);   // distance 64: transparent
    EXPECT_EQ(colourAt(s, 0, 64), 0);
    EXPECT_NE(colourAt(s, 127, 64), 0);  // distance 63: painted
  };
  qj::runHeadless(twisterMain, std::move(options));
}

TEST(Twister, TheStackSwaysOnPurpleAndEscapeEndsIt) {
  std::vector<qj::Surface> frames;
  auto options = optionsWith("5 down Escape");
  options.onFrame = [&](const qj::Frame& f) { frames.push_back(*f.pixels); };
  const qj::HeadlessResult r = qj::runHeadless(twisterMain, std::move(options));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.stopped);
  ASSERT_EQ(frames.size(), 4u);
  for (const qj::Surface& s : frames) {
    ASSERT_EQ(s.width, 640);
    ASSERT_EQ(s.height, 480);
    // Beyond the swing (left edges 106..406, a copy at most 64 x 159 turned about its
    // centre) and below the last row a copy can reach, the background shows.
    for (int y = 0; y < 480; y += 7) {
      EXPECT_EQ(colourAt(s, 20, y), kPurple);
      EXPECT_EQ(colourAt(s, 600, y), kPurple);
    }
    for (int x = 0; x < 640; x += 5) EXPECT_EQ(colourAt(s, x, 479), kPurple);
    // Every pixel the stack covers mixes purple with texels of green 86.
    int covered = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const int c = colourAt(s, x, y);
        if (c == kPurple) continue;
        ++covered;
        ASSERT_LE((c >> 8) & 0xFF, 86) << x << "," << y;
      }
    EXPECT_GT(covered, 20000);
  }
  // The middle of the stack (copy 128, opaque) swings with the frames: its row differs.
  EXPECT_NE(frames[0].storage, frames[3].storage);
}
