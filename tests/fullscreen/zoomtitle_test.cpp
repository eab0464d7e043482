// zoomtitle under the headless device: every preparation failure's message, the pulse,
// the frame's colours and corners, and the letter picture at the pulse's ends.
#include "fullscreen_support.h"

int zoomtitleMain();

namespace {

using namespace fullscreen;

constexpr int kRed = 255;

// The frames shown up to and including frame `last`.
std::vector<qj::Surface> runFrames(int last) {
  std::vector<qj::Surface> frames;
  auto options = optionsWith("", last);
  options.onFrame = [&](const qj::Frame& f) { frames.push_back(*f.pixels); };
  qj::runHeadless(zoomtitleMain, std::move(options));
  return frames;
}

bool hasColour(const qj::Surface& s, int x0, int y0, int x1, int y1, int colour) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (colourAt(s, x, y) == colour) return true;
  return false;
}

}  // namespace

TEST(ZoomTitle, EachFailedPreparationShowsItsOwnMessageAndEnds) {
  const struct { const char* failing; const char* message; } cases[] = {
      {"InitKeyboardInput", "keyboard | Initialisation fail | 0"},
      {"InitSpriteSystem", "Sprite | Initialisation fail | 0"},
      {"InitSprite3DSystem", "Sprite3D | Initialisation fail | 0"},
      {"LoadFontFace", "Font | Loading fail | 0"},
      {"OpenFullScreen", "Screen | Initialisation fail | 0"},
      {"MakeSprite", "Sprite1 | Creation fail | 0"},
      {"MakeSprite3D", "Sprite1_3D | Creation fail | 0"},
  };
  for (const auto& c : cases) {
    qj::HeadlessOptions options = optionsWith("", 5);
    options.failingOperations = {*qj::failingOperationNamed(c.failing)};
    const qj::HeadlessResult r = qj::runHeadless(zoomtitleMain, std::move(options));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.frames, 0) << c.failing;
    EXPECT_EQ(r.messages, std::vector<std::string>{c.message}) << c.failing;
  }
  qj::HeadlessOptions noDisplay = optionsWith("", 5);
  noDisplay.hasDisplay = false;
  EXPECT_EQ(qj::runHeadless(zoomtitleMain, std::move(noDisplay)).messages,
            std::vector<std::string>{"Screen | Initialisation fail | 0"});
}

TEST(ZoomTitle, PulseZeroShowsNoLetterAndPulse255ShowsItOpaqueAt273_236) {
  // Frames show pulses 0, 3, 6, ...: frame 86 is 255, frame 87 is 254.
  const std::vector<qj::Surface> frames = runFrames(87);
  ASSERT_EQ(frames.size(), 87u);
  const qj::Surface& first = frames[0];
  const qj::Surface& top = frames[85];
  // Texts: pulse 0 is red 0, green 127, blue 255; pulse 255 red 127, green 0, blue 0.
  EXPECT_TRUE(hasColour(first, 100, 68, 700, 160, rgb(0, 127, 255)));
  EXPECT_TRUE(hasColour(first, 250, 475, 550, 495, rgb(0, 127, 255)));
  EXPECT_TRUE(hasColour(top, 100, 68, 700, 160, rgb(127, 0, 0)));
  EXPECT_TRUE(hasColour(top, 250, 475, 550, 495, rgb(127, 0, 0)));
  EXPECT_TRUE(hasColour(frames[86], 100, 68, 700, 160, rgb(127, 0, 1)));
  // Pulse 0: nothing of the letter picture.
  for (int y = 200; y < 460; ++y)
    for (int x = 200; x < 600; ++x) ASSERT_EQ(colourAt(first, x, y), 0) << x << "," << y;
  // Pulse 255: 255 x 177 at (273, 236), the sprite's 60 x 90 stretched 4.25 x 1.97.
  // Its bar (sprite columns 12..41, rows 48..55) is opaque red; its black is see-through.
  EXPECT_EQ(colourAt(top, 380, 338), kRed);
  EXPECT_EQ(colourAt(top, 330, 335), kRed);
  EXPECT_EQ(colourAt(top, 300, 230), 0);  // above the quad
  EXPECT_EQ(colourAt(top, 272, 330), 0);  // left of it
  EXPECT_EQ(colourAt(top, 275, 410), 0);  // a black texel near its bottom-left
  int red = 0;
  for (int y = 236; y < 413; ++y)
    for (int x = 273; x < 528; ++x) red += colourAt(top, x, y) == kRed;
  EXPECT_GT(red, 5000);
  for (int y = 413; y < 460; ++y)
    for (int x = 200; x < 600; ++x) ASSERT_EQ(colourAt(top, x, y), 0) << x << "," << y;
}

TEST(ZoomTitle, FrameLinesDarkenInwardsAndTheVerticalSidesHoldTheCorners) {
  const std::vector<qj::Surface> frames = runFrames(86);
  const qj::Surface& s = frames.back();  // pulse 255
  auto horizontal = [](int i) { return rgb(127, 200 / (i + 1), 255 - 24 * i); };
  auto vertical = [](int i) { return rgb(63, 200 / (i + 1), 255 - 24 * i); };
  for (int i = 0; i <= 10; ++i) {
    EXPECT_EQ(colourAt(s, 400, 50 + i), horizontal(i)) << i;
    EXPECT_EQ(colourAt(s, 400, 550 - i), horizontal(i)) << i;
    EXPECT_EQ(colourAt(s, 50 + i, 300), vertical(i)) << i;
    EXPECT_EQ(colourAt(s, 750 - i, 300), vertical(i)) << i;
  }
  // Drawn top, bottom, left, right: the vertical lines are drawn last over the corners.
  EXPECT_EQ(colourAt(s, 50, 50), vertical(0));
  EXPECT_EQ(colourAt(s, 60, 50), vertical(10));
  EXPECT_EQ(colourAt(s, 61, 50), horizontal(0));
  EXPECT_EQ(colourAt(s, 750, 550), vertical(0));
  EXPECT_EQ(colourAt(s, 740, 545), vertical(10));
  EXPECT_EQ(colourAt(s, 400, 61), 0);
  EXPECT_EQ(colourAt(s, 61, 300), 0);
  EXPECT_EQ(colourAt(s, 49, 300), 0);
  EXPECT_EQ(colourAt(s, 400, 551), 0);
  // At pulse 0 the red share is 0 on every side.
  EXPECT_EQ(colourAt(frames[0], 400, 50), rgb(0, 200, 255));
  EXPECT_EQ(colourAt(frames[0], 50, 300), rgb(0, 200, 255));
}

TEST(ZoomTitle, EscapeEndsTheLoop) {
  const qj::HeadlessResult r = qj::runHeadless(zoomtitleMain, optionsWith("3 down Escape"));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.frames, 3);
  EXPECT_TRUE(r.messages.empty());
}
