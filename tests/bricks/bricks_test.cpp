// bricks played in-process under the headless device: what each frame shows, frame by
// frame, for scripted and steered games.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>

#include "bricks_view.h"
#include "headless_test.h"
#include "quickjolt/numbers.h"

using namespace bricks_view;

namespace {

struct Step {
  int dx, dy;  // screen motion per frame: (stepX, -stepY)
  bool operator==(const Step& o) const { return dx == o.dx && dy == o.dy; }
};

std::ostream& operator<<(std::ostream& out, const Step& s) {
  return out << "(" << s.dx << ", " << s.dy << ")";
}

Step motion(const Play& p, int from) {
  return {p.frame(from + 1).ballX - p.frame(from).ballX, p.frame(from + 1).ballY - p.frame(from).ballY};
}

// The speed after `bricks` bricks: 4.0 plus 0.2 per brick in 32-bit float steps.
float speedAfter(int bricks) {
  float speed = 4.0f;
  for (int i = 0; i < bricks; ++i) speed = qj::toFloat(double(speed) + double(0.2f));
  return speed;
}

// The motion the game gives a ball of `angle` (1/64 radian) at `speed`.
Step stepFor(int angle, float speed) {
  const double radians = angle / 64.0;
  return {qj::roundEven(double(speed) * std::cos(radians)),
          -qj::roundEven(double(speed) * std::sin(radians))};
}

int clearedBricks(const Seen& start, const Seen& now, int* points = nullptr) {
  int count = 0, sum = 0;
  for (int c = 0; c < kColumns; ++c)
    for (int r = 0; r < kRows; ++r)
      if (start.bricks[c][r] && !now.bricks[c][r]) {
        ++count;
        sum += start.bricks[c][r];
      }
  if (points) *points = sum;
  return count;
}

bool inPaddleZone(const Seen& s) { return s.ballY + 32 >= kPaddleY; }

// The first frame that shows the game-over line, 0 if none.
int gameOverFrame(const Play& p) {
  for (int n = 1; n <= static_cast<int>(p.frames.size()); ++n) {
    int points = 0;
    clearedBricks(p.frame(1), p.frame(n), &points);
    if (statusIs(p.frame(n), statusText(points, 0))) return n;
  }
  return 0;
}

// The lives the status line of frame n shows, -1 when it shows none of them.
int livesShown(const Play& p, int n) {
  int points = 0;
  clearedBricks(p.frame(1), p.frame(n), &points);
  for (int lives = 3; lives >= 0; --lives)
    if (statusIs(p.frame(n), statusText(points, lives))) return lives;
  return -1;
}

bool showsNewGame(const Seen& s) {
  for (const auto& column : s.bricks)
    for (int v : column)
      if (v == 0) return false;
  return s.ballX == 300 && s.ballY == 500 && s.paddleX == 300 && statusIs(s, statusText(0, 3));
}

int findSeed(int angle) {
  for (std::uint32_t seed = 1; seed < 20000; ++seed)
    if (startOf(seed).angle == angle) return static_cast<int>(seed);
  return 0;
}

}  // namespace

// ---- The first frame of a new game ----------------------------------------------

TEST(BricksFirstFrame, ShowsTheWallOfTheSeedTheBallThePaddleAndTheTexts) {
  for (std::uint32_t seed : {1u, 2u, 4242u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::optional<qj::Surface> first;
    qj::HeadlessOptions options;
    options.seed = seed;
    options.maxFrames = 1;
    options.onFrame = [&](const qj::Frame& f) { first = *f.pixels; };
    qj::runHeadless(bricksMain, std::move(options));
    ASSERT_TRUE(first);
    const qj::Surface& frame = *first;
    ASSERT_EQ(frame.width, 800);
    ASSERT_EQ(frame.height, 600);
    const Seen seen = look(frame);

    // All 54 bricks, filled column by column with one random number per cell.
    const Start start = startOf(seed);
    EXPECT_EQ(seen.bricks, start.bricks);
    // Each brick column i has intensity 255 - 3i; one-pixel gaps between bricks.
    for (int c = 0; c < kColumns; ++c) {
      const int v = start.bricks[c][0];
      EXPECT_EQ(colourAt(frame, brickX(c), 50), brickColour(v, 0));
      EXPECT_EQ(colourAt(frame, brickX(c) + 63, 50 + 31), brickColour(v, 63));
      EXPECT_EQ(colourAt(frame, brickX(c) + 64, 50), 0) << "gap right of column " << c;
      EXPECT_EQ(colourAt(frame, brickX(c), 50 + 32), 0) << "gap below row 0";
    }

    // The ball keyed at (300, 500): discs from the red 187 rim to the red 97 centre,
    // whose radius-1 disc covers (15, 15)..(16, 16) of the sprite.
    EXPECT_TRUE(seen.ballSeen);
    EXPECT_EQ(seen.ballX, 300);
    EXPECT_EQ(seen.ballY, 500);
    for (auto [x, y] : {std::pair{315, 515}, {316, 515}, {315, 516}, {316, 516}})
      EXPECT_EQ(colourAt(frame, x, y), 97) << x << "," << y;
    EXPECT_EQ(colourAt(frame, 314, 515), 103);
    EXPECT_EQ(colourAt(frame, 317, 516), 103);
    EXPECT_EQ(colourAt(frame, 317, 517), 109);
    EXPECT_EQ(colourAt(frame, 300, 515), 187);
    EXPECT_EQ(colourAt(frame, 331, 516), 187);
    EXPECT_EQ(colourAt(frame, 300, 500), 0) << "the corners stay background";
    EXPECT_EQ(colourAt(frame, 331, 531), 0);

    // The paddle at (300, 550): white at its left column, blue 128 at its right.
    EXPECT_EQ(seen.paddleX, 300);
    EXPECT_EQ(colourAt(frame, 300, 550), 0xFFFFFF);
    EXPECT_EQ(colourAt(frame, 364, 573), 0xFFFFFF - 64 * 65536);
    EXPECT_EQ(colourAt(frame, 427, 561), 0xFFFFFF - 127 * 65536);
    EXPECT_EQ(colourAt(frame, 299, 560), 0);
    EXPECT_EQ(colourAt(frame, 428, 560), 0);
    EXPECT_EQ(colourAt(frame, 300, 574), 0);

    // The legend bricks and the texts.
    EXPECT_EQ(colourAt(frame, 0, 5), 255);
    EXPECT_EQ(colourAt(frame, 63, 36), 66);
    EXPECT_EQ(colourAt(frame, 120, 5), 255 << 8);
    EXPECT_EQ(colourAt(frame, 240, 5), 255 << 16);
    EXPECT_EQ(colourAt(frame, 303, 36), 66 << 16);
    EXPECT_TRUE(showsText(frame, 65, 11, "1 Point", 120));
    EXPECT_TRUE(showsText(frame, 186, 11, "2 Points", 240));
    EXPECT_TRUE(showsText(frame, 306, 11, "3 Points", 500));
    EXPECT_TRUE(showsText(frame, 500, 11, "Points: 0 Lives: 3", 800));
  }
}

// ---- Direction from angle -------------------------------------------------------

struct AngleCase {
  int angle;
  int stepY, stepX;
};

class BricksAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(BricksAngle, TheStartAngleGivesTheFirstMotionAtSpeed4) {
  const AngleCase& a = GetParam();
  const int seed = findSeed(a.angle);
  ASSERT_NE(seed, 0) << "no seed starts at angle " << a.angle;
  const Play p = play(static_cast<std::uint32_t>(seed), 3);
  EXPECT_EQ(motion(p, 1), (Step{a.stepX, -a.stepY}));
  EXPECT_EQ(motion(p, 2), (Step{a.stepX, -a.stepY}));
}

INSTANTIATE_TEST_SUITE_P(Examples, BricksAngle,
                         ::testing::Values(AngleCase{50, 3, 3}, AngleCase{100, 4, 0},
                                           AngleCase{104, 4, 0}, AngleCase{150, 3, -3}),
                         [](const auto& info) { return "angle" + std::to_string(info.param.angle); });

// The ball's centre column one pixel right of the paddle's left edge: angle 179, (1, -4).
TEST(BricksPaddle, StruckAtTheLeftEndTheBallLeavesAtAngle179) {
  for (std::uint32_t seed = 1; seed < 100; ++seed) {
    const Play free = play(seed, 400, "", [](const Play& sofar, qj::HeadlessDevice&) {
      return !inPaddleZone(sofar.frames.back());
    });
    const int n = static_cast<int>(free.frames.size()) - 1;  // pass n reaches the paddle
    if (n < 2 || !inPaddleZone(free.frame(n + 1))) continue;
    // Where pass n moves the ball: frame n's position plus the motion it came with.
    const Seen& last = free.frame(n);
    if (last.ballX <= 0 || last.ballX >= 768) continue;  // a wall would turn it first
    const int ballX = last.ballX + motion(free, n - 1).dx;
    const int target = ballX + 15;
    const int moves = std::abs(target - 300) / 5;
    if ((target - 300) % 5 != 0 || moves > n || target < 0 || target > 671) continue;
    if (clearedBricks(free.frame(1), free.frame(n)) > 2) continue;  // speed must stay below 4.44
    // The paddle stops at the target for pass n; in pass n + 1 it moves on left, so the
    // ball that rose only one pixel is met again rather than lost.
    std::string script;
    if (moves > 0) {
      const char* key = target < 300 ? "Left" : "Right";
      script = "1 down " + std::string(key) + "\n" + std::to_string(moves + 1) + " up " + key + "\n";
    }
    script += std::to_string(n + 1) + " down Left\n" + std::to_string(n + 2) + " up Left\n";
    const Play aimed = play(seed, n + 3, script);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", paddle hit in frame " + std::to_string(n));
    ASSERT_EQ(aimed.frame(n).paddleX, target);
    ASSERT_EQ(aimed.frame(n + 1).ballX, ballX);
    EXPECT_EQ(motion(aimed, n + 1), (Step{-4, -1}));
    EXPECT_EQ(livesShown(aimed, n + 1), 3);
    return;
  }
  FAIL() << "no seed brings the ball down where the paddle can meet it at its left end";
}

// ---- Steered games: brick pass, reflections, paddle and speed ------------------

class BricksSteered : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plays = new std::vector<Play>;
    for (std::uint32_t seed : {1u, 2u, 5u}) {
      Autopilot pilot;
      plays->push_back(play(seed, 2500, "", std::ref(pilot)));
    }
    plays->push_back(play(3, 3000));  // a game left to itself, lost three times
  }
  static void TearDownTestSuite() {
    delete plays;
    plays = nullptr;
  }
  static std::vector<Play>* plays;
};

std::vector<Play>* BricksSteered::plays = nullptr;

// In every frame the first standing brick (lower column, then lower row) that the ball
// overlaps is hit and not drawn; any later overlapped brick is drawn and stays.
TEST_F(BricksSteered, OnlyTheFirstOverlappedBrickInPassOrderIsHit) {
  int hits = 0, doubleOverlaps = 0;
  for (const Play& p : *plays) {
    for (int n = 2; n <= static_cast<int>(p.frames.size()); ++n) {
      const Seen& before = p.frame(n - 1);
      const Seen& now = p.frame(n);
      std::vector<std::pair<int, int>> overlapped;
      for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
          if (before.bricks[c][r] && now.ballX < brickX(c) + 64 && brickX(c) < now.ballX + 32 &&
              now.ballY < brickY(r) + 32 && brickY(r) < now.ballY + 32)
            overlapped.emplace_back(c, r);
      for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
          const bool hit = !overlapped.empty() && overlapped.front() == std::pair{c, r};
          ASSERT_EQ(now.bricks[c][r], hit ? 0 : before.bricks[c][r])
              << "frame " << n << " brick " << c << "," << r;
        }
      hits += !overlapped.empty();
      doubleOverlaps += overlapped.size() >= 2;
    }
  }
  EXPECT_GT(hits, 20);
  EXPECT_GE(doubleOverlaps, 1) << "no frame had the ball over two bricks";
}

// A hit reverses stepX when the ball's left edge is within 2 pixels right of the brick's
// left edge or more than 62 right of it, else stepY; the step sizes stay.
TEST_F(BricksSteered, ABrickHitReflectsSidewaysNearTheEndsAndVerticallyElsewhere) {
  int sideways = 0, vertical = 0;
  for (const Play& p : *plays) {
    for (int n = 2; n + 1 <= static_cast<int>(p.frames.size()); ++n) {
      const Seen& before = p.frame(n - 1);
      const Seen& now = p.frame(n);
      int hitX = -1;
      for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
          if (before.bricks[c][r] && !now.bricks[c][r]) hitX = brickX(c);
      // Only where no wall reflection from the previous pass mixes in.
      if (hitX < 0 || now.ballX <= 0 || now.ballX >= 768 || now.ballY <= 0) continue;
      const Step in = motion(p, n - 1), out = motion(p, n);
      const bool side = now.ballX < hitX + 2 || now.ballX > hitX + 62;
      EXPECT_EQ(out, side ? (Step{-in.dx, in.dy}) : (Step{in.dx, -in.dy})) << "frame " << n;
      (side ? sideways : vertical) += 1;
    }
  }
  EXPECT_GE(sideways, 1);
  EXPECT_GE(vertical, 1);
}

// The status line of every frame counts the bricks hit so far, including the one hit in
// that very frame, and the lives left.
TEST_F(BricksSteered, TheStatusLineCountsPointsAndLives) {
  for (const Play& p : *plays) {
    int lives = 3;
    for (int n = 1; n <= static_cast<int>(p.frames.size()); ++n) {
      const int shown = livesShown(p, n);
      ASSERT_TRUE(shown == lives || shown == lives - 1) << "frame " << n << " shows " << shown;
      lives = shown;
    }
  }
}

// On a paddle hit the angle is paddleX - ballX + 164 and the motion comes from it at the
// speed of the bricks cleared so far; on a miss the ball reappears at paddleX + 60.
TEST_F(BricksSteered, ThePaddleAimsTheBallAndAMissCostsALife) {
  int paddleHits = 0, misses = 0, fastHits = 0;
  for (const Play& p : *plays) {
    for (int n = 1; n + 2 <= static_cast<int>(p.frames.size()); ++n) {
      const Seen& after = p.frame(n + 1);
      const int lives = livesShown(p, n);
      if (lives == 0 || !inPaddleZone(after)) continue;
      if (livesShown(p, n + 1) < lives) {
        EXPECT_EQ(after.ballX, p.frame(n).paddleX + 60) << "frame " << n + 1;
        ++misses;
      } else {
        const int cleared = clearedBricks(p.frame(1), p.frame(n));
        const int angle = p.frame(n).paddleX - after.ballX + 164;
        EXPECT_EQ(motion(p, n + 1), stepFor(angle, speedAfter(cleared)))
            << "frame " << n << ", angle " << angle << ", " << cleared << " bricks";
        ++paddleHits;
        fastHits += cleared >= 10;
      }
    }
  }
  EXPECT_GE(paddleHits, 10);
  EXPECT_GE(misses, 1);
  EXPECT_GE(fastHits, 1) << "no paddle hit after ten bricks";
}

// After a lost ball the ball reappears at paddleX + 60 at the height the motion took it
// to, with a new random upward direction; if it is still in the paddle's zone a frame
// later, the paddle re-aims it (paddleX - ballX + 164).
TEST_F(BricksSteered, ALostBallReappearsAboveThePaddleAndIsReaimedWhileStillLow) {
  int lost = 0, reaimed = 0;
  for (const Play& p : *plays) {
    for (int n = 2; n + 3 <= static_cast<int>(p.frames.size()); ++n) {
      const int lives = livesShown(p, n);
      if (lives <= 0 || livesShown(p, n + 1) != lives - 1) continue;
      SCOPED_TRACE("ball lost in frame " + std::to_string(n));
      const Seen& again = p.frame(n + 1);
      EXPECT_EQ(again.ballX, p.frame(n).paddleX + 60);
      EXPECT_EQ(again.ballY, p.frame(n).ballY + motion(p, n - 1).dy);
      EXPECT_TRUE(inPaddleZone(again));
      if (lives == 1) continue;  // the game is over: the ball stands still
      const Step up = motion(p, n + 1);
      EXPECT_LT(up.dy, 0) << "a new upward direction";
      ++lost;
      if (!inPaddleZone(p.frame(n + 2))) continue;
      const int angle = p.frame(n + 1).paddleX - p.frame(n + 2).ballX + 164;
      EXPECT_EQ(motion(p, n + 2), stepFor(angle, speedAfter(clearedBricks(p.frame(1), p.frame(n + 1)))));
      ++reaimed;
    }
  }
  EXPECT_GE(lost, 2);
  std::printf("%d lost balls, %d re-aimed from the paddle while still low\n", lost, reaimed);
}

// Ten bricks make the speed 5.999998 in 32-bit float steps, not 6, and it only takes effect
// at the next paddle hit.
TEST_F(BricksSteered, AfterTenBricksThePaddleHitUsesSpeed5_999998) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", double(speedAfter(10)));
  EXPECT_STREQ(text, "5.999998");
  EXPECT_NE(speedAfter(10), 6.0f);
  bool checked = false;
  for (const Play& p : *plays) {
    for (int n = 1; n + 2 <= static_cast<int>(p.frames.size()) && !checked; ++n) {
      const Seen& after = p.frame(n + 1);
      if (!inPaddleZone(after) || livesShown(p, n + 1) != livesShown(p, n)) continue;
      const int cleared = clearedBricks(p.frame(1), p.frame(n));
      if (cleared < 10) continue;
      const Step out = motion(p, n + 1);
      const int angle = p.frame(n).paddleX - after.ballX + 164;
      EXPECT_EQ(out, stepFor(angle, speedAfter(cleared))) << "angle " << angle << ", " << cleared << " bricks";
      if (cleared == 10) {
        EXPECT_EQ(out, stepFor(angle, 5.999998f));
      }
      EXPECT_GT(out.dx * out.dx + out.dy * out.dy, 25) << "about 6 pixels a frame, not 4";
      checked = true;
    }
  }
  EXPECT_TRUE(checked) << "no paddle hit right after the tenth brick";
}

// ---- The paddle and the keys ----------------------------------------------------

struct PaddleCase {
  const char* name;
  const char* script;
  int frame;
  int paddleX;
};

class BricksPaddleKeys : public ::testing::TestWithParam<PaddleCase> {};

TEST_P(BricksPaddleKeys, MovesFivePixelsAFrameWithin0To671) {
  const PaddleCase& c = GetParam();
  const Play p = play(1, c.frame, c.script);
  EXPECT_EQ(p.frame(c.frame).paddleX, c.paddleX);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BricksPaddleKeys,
    ::testing::Values(PaddleCase{"Left", "1 down Left", 10, 250},
                      PaddleCase{"LeftStopsAt0", "1 down Left", 61, 0},
                      PaddleCase{"LeftStaysAt0", "1 down Left", 90, 0},
                      PaddleCase{"Right", "1 down Right", 10, 350},
                      PaddleCase{"RightStopsAt671", "1 down Right", 75, 671},
                      PaddleCase{"RightStaysAt671", "1 down Right", 100, 671},
                      PaddleCase{"LeftAndRightMoveLeft", "1 down Right\n1 down Left", 10, 250},
                      PaddleCase{"ReleasedStops", "1 down Right\n5 up Right", 12, 320}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BricksPaddle, AtTheRightLimitItsRightEdgeIsAtX798) {
  std::optional<qj::Surface> last;
  qj::HeadlessOptions options = qjtest::optionsWith("1 down Right", 80);
  options.onFrame = [&](const qj::Frame& f) { last = *f.pixels; };
  qj::runHeadless(bricksMain, std::move(options));
  ASSERT_TRUE(last);
  EXPECT_EQ(colourAt(*last, 798, 560), 0xFFFFFF - 127 * 65536);
  EXPECT_EQ(colourAt(*last, 799, 560), 0);
}

// ---- Game over and F1 --------------------------------------------------------------

class BricksGameOver : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    free = new Play(play(kSeed, 3000));
    over = gameOverFrame(*free);
  }
  static void TearDownTestSuite() {
    delete free;
    free = nullptr;
  }
  static constexpr std::uint32_t kSeed = 3;
  static Play* free;
  static int over;  // the first game-over frame of the game without keys
};

Play* BricksGameOver::free = nullptr;
int BricksGameOver::over = 0;

TEST_F(BricksGameOver, AfterTheThirdLostBallTheStatusLineSaysSoAndTheBallStandsStill) {
  ASSERT_GT(over, 0) << "the game never ended";
  ASSERT_LT(over + 40, static_cast<int>(free->frames.size()));
  int points = 0;
  clearedBricks(free->frame(1), free->frame(over), &points);
  EXPECT_TRUE(statusIs(free->frame(over), "Game over! Points:" + std::to_string(points) +
                                              " Press F1 to restart"));
  EXPECT_TRUE(statusIs(free->frame(over - 1), statusText(points, 1)));
  for (int n = over; n < over + 40; ++n) {
    EXPECT_EQ(free->frame(n).ballX, free->frame(over).ballX);
    EXPECT_EQ(free->frame(n).ballY, free->frame(over).ballY);
    EXPECT_EQ(free->frame(n).bricks, free->frame(over).bricks);
  }
  // The paddle still moves.
  const Play moved = play(kSeed, over + 3, std::to_string(over + 1) + " down Left");
  EXPECT_EQ(moved.frame(over + 3).paddleX, free->frame(over).paddleX - 15);
}

struct F1Case {
  const char* name;
  // Script lines as offsets from the first game-over frame G: "G+2 down F1".
  std::vector<std::pair<int, const char*>> events;
  int restartOffset;  // the frame (from G) that shows the new game; -1 for none
};

class BricksF1 : public BricksGameOver, public ::testing::WithParamInterface<F1Case> {};

TEST_P(BricksF1, RestartsOnlyWhenReleasedAfterBeingSeenDownInAGameOverFrame) {
  ASSERT_GT(over, 10);
  const F1Case& c = GetParam();
  std::string script;
  for (const auto& [offset, event] : c.events)
    script += std::to_string(over + offset) + " " + event + "\n";
  const int last = over + 20;
  const Play p = play(kSeed, last, script);
  int restart = -1;
  for (int n = over; n <= last && restart < 0; ++n)
    if (showsNewGame(p.frame(n))) restart = n - over;
  EXPECT_EQ(restart, c.restartOffset);
  for (int n = 1; n < over; ++n) {
    ASSERT_EQ(p.frame(n).ballX, free->frame(n).ballX) << "F1 changed the game in frame " << n;
    ASSERT_EQ(p.frame(n).ballY, free->frame(n).ballY);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BricksF1,
    ::testing::Values(
        F1Case{"IgnoredWhileLivesRemain", {{-30, "down F1"}, {-20, "up F1"}}, -1},
        F1Case{"ReleasedInGameOver", {{2, "down F1"}, {5, "up F1"}}, 5},
        F1Case{"HeldIntoGameOver", {{-5, "down F1"}, {5, "up F1"}}, 5},
        F1Case{"NotLookedAtWhileLeftHeld",
               {{1, "down Left"}, {2, "down F1"}, {5, "up F1"}, {10, "up Left"}}, -1},
        F1Case{"ActsWhenRightIsLetGo",
               {{2, "down F1"}, {4, "down Right"}, {5, "up F1"}, {10, "up Right"}}, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Ending and window events --------------------------------------------------------

struct EndCase {
  const char* name;
  const char* script;
  int frames;  // frames shown before the end
};

class BricksEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(BricksEnd, EndsWithExitCode0) {
  const EndCase& c = GetParam();
  const Play p = play(1, 1000, c.script);
  EXPECT_EQ(p.result.exitCode, 0);
  EXPECT_FALSE(p.result.stopped);
  EXPECT_EQ(p.result.frames, c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, BricksEnd,
    ::testing::Values(EndCase{"EscapeAtOnce", "1 down Escape", 0},
                      EndCase{"Escape", "5 down Escape", 4},
                      EndCase{"EscapeBeatsLeft", "5 down Left\n5 down Escape", 4},
                      EndCase{"Close", "5 close", 4},
                      EndCase{"CloseBehindOtherEvents", "7 mouse 10 10\n7 mouse 20 20\n7 down Left\n7 close", 6}),
    [](const auto& info) { return std::string(info.param.name); });

// Window events are drained before a frame is played: a stream of them delays the frame
// but plays none, and a close request behind them is still seen before the next frame.
TEST(BricksEvents, AStreamOfEventsIsDrainedBeforeTheNextFrame) {
  const Play calm = play(1, 8);
  std::string flood;
  for (int i = 0; i < 2000; ++i) flood += "3 mouse " + std::to_string(i % 800) + " 300\n";
  const Play busy = play(1, 8, flood, [](const Play& sofar, qj::HeadlessDevice& device) {
    const std::size_t number = sofar.frames.size();
    if (number >= 4 && number <= 6)
      for (int i = 0; i < 500; ++i) device.pushEvent(0x200);  // mouse moves
    return true;
  });
  ASSERT_EQ(busy.result.frames, 8);
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(busy.frame(n).ballX, calm.frame(n).ballX) << "frame " << n;
    EXPECT_EQ(busy.frame(n).ballY, calm.frame(n).ballY) << "frame " << n;
  }
  const Play closed = play(1, 8, flood + "3 close\n");
  EXPECT_EQ(closed.result.frames, 2);
  EXPECT_FALSE(closed.result.stopped);
}
