// starlogo under the headless device: stars, background bands, the bouncing logo, and the
// screen going into the background and coming back.
#include <array>
#include <map>

#include "core/runtime_state.h"
#include "fullscreen_support.h"
#include "quickjolt/quickjolt.h"

int starlogoMain();

namespace {

using namespace fullscreen;

constexpr int kWidth = 640, kHeight = 480;
constexpr int kLogoLeft = 160;
const int kFill = rgb(127, 127, 63), kLight = rgb(200, 200, 100), kShade = rgb(63, 63, 31);

const LetterPicture kWord = {
    ".###  ####  .##.  ###.",
    "#...  .##.  #..#  #..#",
    ".##.  .##.  ####  ###.",
    "...#  .##.  #..#  #.#.",
    "###.  .##.  #..#  #..#",
};

// One 16 x 16 block: H highlight, F face, S shadow.
const std::array<const char*, 16> kBlock = {
    "HHHHHHHHHHHHHHHF", "HHHHHHHHHHHHHHFS", "HHFFFFFFFFFFFFSS", "HHFFFFFFFFFFFFSS",
    "HHFFFFFFFFFFFFSS", "HHFFFFFFFFFFFFSS", "HHFFFFFFFFFFFFSS", "HHFFFFFFFFFFFFSS",
    "HHFFFFFFFFFFFFSS", "HHFFFFFFFFFFFFSS", "HHFFFFFFFFFFFFSS", "HHFFFFFFFFFFFFSS",
    "HHFFFFFFFFFFFFSS", "HHFFFFFFFFFFFFSS", "HFSSSSSSSSSSSSSS", "FSSSSSSSSSSSSSSS",
};

bool isBlockColour(int c) { return c == kFill || c == kLight || c == kShade; }

bool blockAt(const qj::Surface& f, int x, int y) {
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      const char k = kBlock[r][c];
      const int want = k == 'H' ? kLight : k == 'F' ? kFill : kShade;
      if (colourAt(f, x + c, y + r) != want) return false;
    }
  return true;
}

// The stars as they are made and moved: x, y and speed drawn from the random numbers in
// table order, and a new height for every star that wraps.
struct StarModel {
  struct Star { int x, y, speed; };
  std::array<Star, 401> stars{};

  explicit StarModel(std::uint32_t seed) {
    qj::startRuntime(seed);  // the same random numbers the program draws
    for (int i = 1; i <= 400; ++i) {
      stars[i].x = RandomUpTo(639);
      stars[i].y = RandomUpTo(479);
      stars[i].speed = RandomUpTo(7) + 1;
    }
  }
  ~StarModel() { qj::stopRuntime(); }
  // The grey each pixel of a frame shows (-1 none), then the stars move on.
  std::vector<int> frame() {
    std::vector<int> grey(kWidth * kHeight, -1);
    for (int i = 1; i <= 400; ++i) {
      Star& s = stars[i];
      if (s.x < kWidth) grey[s.y * kWidth + s.x] = 24 * (s.speed - 1) + 55;
      if (s.x >= kWidth) {
        s.x = 0;
        s.y = RandomUpTo(479);
      } else {
        s.x += s.speed;
      }
    }
    return grey;
  }
};

}  // namespace

TEST(Starlogo, StarsStreamRightAtTheirSpeedsAndWrapAfterASkippedFrame) {
  constexpr int kFrames = 200;  // the slowest stars move 200 pixels, the fastest wrap twice
  std::vector<std::vector<int>> expected;
  {
    StarModel model(1);  // the same seed as the run below
    for (int n = 0; n < kFrames; ++n) expected.push_back(model.frame());
  }
  auto options = optionsWith("", kFrames);
  int starPixels = 0;
  options.onFrame = [&](const qj::Frame& f) {
    const qj::Surface& s = *f.pixels;
    const std::vector<int>& grey = expected[f.number - 1];
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const int c = colourAt(s, x, y);
        const int g = grey[y * kWidth + x];
        if (isBlockColour(c)) continue;  // the logo stands in front of the stars
        if (g >= 0) {
          ++starPixels;
          ASSERT_EQ(c, rgb(g, g, g)) << "frame " << f.number << " at " << x << "," << y;
        } else {
          ASSERT_EQ(c, (y / 5) << 16) << "frame " << f.number << " at " << x << "," << y;
        }
      }
  };
  qj::runHeadless(starlogoMain, std::move(options));
  EXPECT_GT(starPixels, kFrames * 300);
}

TEST(Starlogo, LogoSpellsStarAndBouncesBetweenHeights300And200) {
  // Frame n bounces at 2n degrees (mod 180); column j lags by j degrees.
  const std::map<int, std::array<int, 4>> topRowAt = {
      {1, {297, 295, 293, 291}},   // 182..185 degrees
      {45, {200, 200, 200, 200}},  // the highest point
      {89, {297, 298, 300, 302}},  // 178..181 degrees: the right columns are already falling
      {90, {300, 298, 297, 295}},  // back at the start
  };
  auto options = optionsWith("", 90);
  int checked = 0;
  options.onFrame = [&](const qj::Frame& f) {
    const auto it = topRowAt.find(f.number);
    if (it == topRowAt.end()) return;
    ++checked;
    for (int letter = 0; letter < 4; ++letter)
      for (int r = 0; r < 5; ++r)
        for (int j = 0; j < 4; ++j) {
          const int x = kLogoLeft + 16 * (j + 5 * letter), y = it->second[j] + 16 * r;
          const bool wanted = kWord[r][6 * letter + j] == '#';
          EXPECT_EQ(blockAt(*f.pixels, x, y), wanted)
              << "frame " << f.number << " letter " << letter << " row " << r << " column " << j;
          if (!wanted) {
            EXPECT_FALSE(isBlockColour(colourAt(*f.pixels, x + 8, y + 8)));
          }
        }
  };
  qj::runHeadless(starlogoMain, std::move(options));
  EXPECT_EQ(checked, 4);
}

TEST(Starlogo, EscapeIsReadOncePerFrameAfterThePresent) {
  const auto result = qj::runHeadless(starlogoMain, optionsWith("3 down Escape\n", 50));
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.frames, 3);
}

// Frames 11..20 with the screen in the background: nothing is shown, and Escape, held
// then, reads up; back in front the stars move on and Escape ends the program.
TEST(Starlogo, InTheBackgroundNothingIsShownAndKeysReadUp) {
  auto options = optionsWith("14 down Escape\n18 up Escape\n24 down Escape\n", 100);
  std::vector<int> shown;  // frame numbers that carried a picture
  options.onFrame = [&](const qj::Frame& f) {
    if (f.pixels) shown.push_back(f.number);
    if (f.number == 10) setScreenFocus(false);
    if (f.number == 20) setScreenFocus(true);
  };
  const auto result = qj::runHeadless(starlogoMain, std::move(options));
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.frames, 24);
  std::vector<int> expected;
  for (int n = 1; n <= 24; ++n)
    if (n <= 10 || n > 20) expected.push_back(n);
  EXPECT_EQ(shown, expected);
}

TEST(Starlogo, WithoutADisplayItEndsAtTheFirstPresent) {
  auto options = optionsWith("", 10);
  options.hasDisplay = false;
  const auto result = qj::runHeadless(starlogoMain, std::move(options));
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.frames, 0);
}
