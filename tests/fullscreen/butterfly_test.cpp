// butterfly under the headless device: what the player sees frame by frame.
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "fullscreen_support.h"
#include "quickjolt/numbers.h"

int butterflyMain();

namespace {

using namespace fullscreen;

constexpr int kWhite = 0xFFFFFF;
constexpr int kStatusX = 270, kStatusY = 580;
const int kBody = as565(rgb(128, 96, 0));
const int kHead = as565(rgb(255, 96, 0));
const int kBeeHead = as565(rgb(255, 192, 0));
const int kPetal = as565(rgb(255, 0, 96));
const int kWing = as565(rgb(16, 160, 255)), kSpot = as565(rgb(255, 240, 32));
const int kBeeWing = as565(rgb(240, 240, 255));

struct Status {
  int score = 0;
  int lives = 3;
  bool operator==(const Status&) const = default;
};

std::string statusText(Status s) {
  char text[64];
  std::snprintf(text, sizeof text, "Score: %06d . . . . . Lifes: %d", s.score, s.lives);
  return text;
}

// The bee crosses the status line in the last ten frames of every cycle.
bool beeOverStatus(int frame) { return (frame - 1) % 150 >= 140; }

// Reads the status line of consecutive frames: from one frame to the next the score can
// only grow by up to 10 per flower slot and the lives drop by one. Empty while the bee
// hides part of it.
class StatusReader {
 public:
  std::optional<Status> read(const qj::Surface& frame) {
    const std::string shown = colourMask(frame, kStatusY, qj::Font::standard().height(), kWhite);
    for (int lives : {last_.lives, last_.lives - 1})
      for (int score = last_.score; score <= last_.score + 50; score += 10) {
        const Status candidate{score, lives};
        auto [it, added] = masks_.try_emplace(statusText(candidate));
        if (added) it->second = textMask(frame, kStatusX, kStatusY, it->first, kWhite);
        if (it->second == shown) return last_ = candidate;
      }
    return std::nullopt;
  }

 private:
  Status last_;
  std::map<std::string, std::string> masks_;
};

// The butterfly's body stands exactly at (a, b): its body box spans a-3..a+2, the lower
// disc ends at b+8 and the head begins at b-7.
bool butterflyAt(const qj::Surface& f, int a, int b) {
  return colourAt(f, a - 3, b) == kBody && colourAt(f, a + 2, b) == kBody &&
         colourAt(f, a - 4, b) != kBody && colourAt(f, a + 3, b) != kBody &&
         colourAt(f, a, b + 8) == kBody && colourAt(f, a, b + 9) != kBody &&
         colourAt(f, a, b - 6) == kBody && colourAt(f, a, b - 7) == kHead;
}

bool anyPixelOf(const qj::Surface& f, int colour) {
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      if (colourAt(f, x, y) == colour) return true;
  return false;
}

}  // namespace

TEST(Butterfly, FirstCycleShowsTitleAndBeeButNoFlowers) {
  auto options = optionsWith("", 300);
  bool petalsInCycleTwo = false;
  options.onFrame = [&](const qj::Frame& f) {
    const qj::Surface& s = *f.pixels;
    if (f.number == 1) {
      EXPECT_EQ(s.format, qj::PixelFormat::Rgb565);
      EXPECT_EQ(s.width, 800);
      EXPECT_EQ(s.height, 600);
      EXPECT_EQ(colourMask(s, 10, qj::Font::standard().height(), kWhite),
                textMask(s, 270, 10, "Flutterkin", kWhite));
    }
    const int tick = f.number - 1;
    if (f.number <= 148) {
      // The bee's head, below its centre, on a path swaying around x 400, and the top of
      // its right wing, which flaps up to 4 pixels up and down.
      const int beeX = qj::roundEven(100.0 * std::sin(tick / 20.0) + 400.0);
      EXPECT_EQ(colourAt(s, beeX, 4 * tick + 9), kBeeHead) << "frame " << f.number;
      const int wingTop = 4 * tick - qj::roundEven(4.0 * std::sin(double(tick))) - 12;
      if (wingTop >= 1) {
        EXPECT_EQ(colourAt(s, beeX + 12, wingTop), kBeeWing) << "frame " << f.number;
        EXPECT_NE(colourAt(s, beeX + 12, wingTop - 1), kBeeWing) << "frame " << f.number;
      }
    }
    if (f.number <= 100) {
      // The lower right wing of the butterfly at (400, 500): its outer spot stands 2 x span
      // out along the diagonal, the span pulsing between 3 and 9.
      const int span = qj::roundEven(3.0 * std::sin(tick / 8.0) + 6.0);
      const int spot = qj::roundEven(2.0 * span * std::sin(45 * double(0.0174532924f)));
      EXPECT_EQ(colourAt(s, 400 + spot + 3, 500 + spot), kSpot) << "frame " << f.number;
      EXPECT_EQ(colourAt(s, 400 + spot + 4, 500 + spot), kWing) << "frame " << f.number;
    }
    if (f.number <= 150) {
      EXPECT_FALSE(anyPixelOf(s, kPetal)) << "frame " << f.number;
    } else if (!petalsInCycleTwo) {
      petalsInCycleTwo = anyPixelOf(s, kPetal);
    }
  };
  qj::runHeadless(butterflyMain, std::move(options));
  EXPECT_TRUE(petalsInCycleTwo) << "the first flower never came down";
}

TEST(Butterfly, RestingButterflyIsStungAtTick121AndLosesALifeWhenTheCycleEnds) {
  auto options = optionsWith("", 151);
  StatusReader status;
  options.onFrame = [&](const qj::Frame& f) {
    const qj::Surface& s = *f.pixels;
    const auto shown = status.read(s);
    ASSERT_TRUE(shown || beeOverStatus(f.number)) << "frame " << f.number;
    // Frame n is drawn at frameTick n - 1; the sting of tick 121 hides the butterfly from
    // the next frame on.
    const bool visible = f.number <= 122 || f.number == 151;
    EXPECT_EQ(butterflyAt(s, 400, 500), visible) << "frame " << f.number;
    if (shown) {
      EXPECT_EQ(shown->lives, f.number <= 150 ? 3 : 2) << "frame " << f.number;
    }
  };
  const auto result = qj::runHeadless(butterflyMain, std::move(options));
  EXPECT_EQ(result.frames, 151);
}

TEST(Butterfly, LastLifeEndsAfterTheFrameThatShowsMinusOne) {
  auto options = optionsWith("", 100000);
  StatusReader status;
  std::vector<std::pair<int, int>> livesFrom;  // (first frame, lives shown)
  options.onFrame = [&](const qj::Frame& f) {
    const auto shown = status.read(*f.pixels);
    ASSERT_TRUE(shown || beeOverStatus(f.number)) << "frame " << f.number;
    if (!shown) return;
    if (livesFrom.empty() || livesFrom.back().second != shown->lives)
      livesFrom.push_back({f.number, shown->lives});
  };
  const auto result = qj::runHeadless(butterflyMain, std::move(options));
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.exitCode, 0);
  ASSERT_EQ(livesFrom.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(livesFrom[i].second, 3 - i);
    EXPECT_EQ(livesFrom[i].first % 150, 1) << "a life starts with a cycle";
  }
  EXPECT_EQ(livesFrom.back().first, result.frames) << "only one frame shows -1 lives";
}

TEST(Butterfly, EmptySlotsScoreStrictlyInsideSixteenPixelsShownWithSixDigits) {
  // Left for 250 frames parks the butterfly at (-100, 500), where empty flower slots lie.
  auto options = optionsWith("1 down Left\n251 up Left\n", 566);
  const std::map<int, int> scoreAt = {
      {242, 0},    // x -84: exactly 16 from the slot does not count
      {243, 10},   {266, 240}, {267, 240},
      {385, 240},  // slot 3 at y 484: exactly 16 above does not count
      {386, 250},  {416, 550}, {417, 550}, {566, 860}};
  StatusReader status;
  options.onFrame = [&](const qj::Frame& f) {
    const auto shown = status.read(*f.pixels);
    ASSERT_TRUE(shown || beeOverStatus(f.number)) << "frame " << f.number;
    if (!shown) return;
    EXPECT_EQ(shown->lives, 3);
    if (auto it = scoreAt.find(f.number); it != scoreAt.end()) {
      EXPECT_EQ(shown->score, it->second) << "frame " << f.number;
    }
  };
  const auto result = qj::runHeadless(butterflyMain, std::move(options));
  EXPECT_EQ(result.frames, 566);
}

TEST(Butterfly, ArrowKeysMoveTwoPixelsAFrameAndOppositeKeysCancel) {
  const struct { const char* keys; int x, y; } cases[] = {
      {"Left Right", 400, 500}, {"Up Down", 400, 500}, {"Up Right", 480, 420},
      {"Down Left", 320, 580},  {"Left", 320, 500},
  };
  for (const auto& c : cases) {
    std::string script;
    for (std::string keys = c.keys; !keys.empty();) {
      const auto space = keys.find(' ');
      script += "1 down " + keys.substr(0, space) + "\n";
      keys = space == std::string::npos ? "" : keys.substr(space + 1);
    }
    auto options = optionsWith(script, 40);
    bool seen = false;
    options.onFrame = [&](const qj::Frame& f) {
      if (f.number == 40) seen = butterflyAt(*f.pixels, c.x, c.y);
    };
    qj::runHeadless(butterflyMain, std::move(options));
    EXPECT_TRUE(seen) << c.keys;
  }
}

TEST(Butterfly, EscapeEndsTheGameAfterItsFrameIsShown) {
  const auto result = qj::runHeadless(butterflyMain, optionsWith("5 down Escape\n", 100));
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.frames, 5);
}

TEST(Butterfly, WithoutADisplayItEndsAtOnce) {
  auto options = optionsWith("", 10);
  options.hasDisplay = false;
  const auto result = qj::runHeadless(butterflyMain, std::move(options));
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.frames, 0);
}
