// consolewave and consolestars under the headless console.
#include <cmath>
#include <map>

#include "console_fixture.h"
#include "core/runtime_state.h"
#include "quickjolt/numbers.h"
#include "quickjolt/quickjolt.h"

// Runs the two console programs headless and checks the character grids they leave at their
// pauses. The wave tests find the text by its colour and follow its scroll and its rows from turn
// to turn. The star test compares whole pictures with a model that repeats the program's
// arithmetic, which works only while both start from the same seed and draw random numbers in the
// same order.
int consolewaveMain();
int consolestarsMain();

namespace {

const std::string kMessage = " joyeux Quick Jolt :D !!!";
const std::string kWavePrompt = "appuis sur Return pour quitter";

// The column of the message's first letter (its leading space) in a consolewave frame,
// found from the light green cells; -1 when no letter is on the grid.
int waveBase(const qj::ConsoleSnapshot& g) {
  // Columns are the outer loop, so the leftmost green cell wins whatever row it rides on. The
  // result is the column just before it: with the whole text in view, letter i, counted from 1,
  // stands at base + i. A green cell in column 0 gives -1 too.
  for (int column = 0; column < g.columns; ++column)
    for (int row = 1; row < g.rows; ++row)
      if (attributeAt(g, column, row) == 10) return column - 1 - 0;
  return -1;
}

TEST(ConsoleWave, TextMovesTwoColumnsEveryFourFramesAndWrapsAfter231) {
  const ConsoleRun run = runConsole(consolewaveMain, "", 240);
  const std::vector<qj::ConsoleSnapshot> turns = run.byTurn(100000);
  ASSERT_GE(turns.size(), 240u);
  // Frames 16..24: scrollX 77.0 down to 73.0, rounded half to even.
  const int bases[] = {77, 76, 76, 76, 75, 74, 74, 74, 73};
  // The text moves half a column a frame, and ties go to the even column: 76.5 and 75.5 both give
  // 76, 74.5 and 73.5 both give 74. Frame n is at index n - 1.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(waveBase(turns[std::size_t(15 + i)]), bases[i]) << "frame " << 16 + i;
  // At scrollX -30 (frame 230) every letter is off the left edge; at frame 231 the text
  // starts again right of the grid; the prompt alone is left.
  for (int frame : {230, 231, 232}) {
    const qj::ConsoleSnapshot& g = turns[std::size_t(frame - 1)];
    EXPECT_EQ(rowTrimmed(g, 0), kWavePrompt);
    for (int row = 1; row < g.rows; ++row) EXPECT_EQ(rowTrimmed(g, row), "") << frame;
  }
  EXPECT_NE(waveBase(turns[231 + 16]), -1) << "the text is back 17 turns after the wrap";
  EXPECT_EQ(run.frameMicros[1] - run.frameMicros[0], 100000u) << "100 ms between turns";
}

TEST(ConsoleWave, AWiderConsoleShowsTheTextFromWhereItStarts) {
  // The text starts right of column 80; on a 120-column console it is seen at once.
  qj::HeadlessOptions options;
  options.consoleColumns = 120;
  options.maxFrames = 1;
  qj::ConsoleSnapshot first;
  // The picture is copied out because the frame is only lent to the callback.
  options.onFrame = [&first](const qj::Frame& f) {
    if (f.console) first = *f.console;
  };
  qj::runHeadless(consolewaveMain, std::move(options));
  ASSERT_EQ(first.columns, 120);
  std::string letters;
  for (int column = 80; column < 120; ++column)
    for (int row = 1; row < first.rows; ++row)
      if (charAt(first, column, row) != ' ' && attributeAt(first, column, row) == 10) letters += charAt(first, column, row);
  // Only the light green letters are gathered, column by column, so the dark copies and the
  // differing rows do not disturb the order. The spaces are left out.
  EXPECT_EQ(letters, "joyeuxQuickJolt:D!!!");
}

TEST(ConsoleWave, LettersRideRows13To17WithDarkCopiesAbove) {
  const ConsoleRun run = runConsole(consolewaveMain, "", 200);
  const std::vector<qj::ConsoleSnapshot> turns = run.byTurn(100000);
  std::map<int, int> lightRows;
  for (std::size_t f = 0; f < turns.size(); ++f) {
    const qj::ConsoleSnapshot& g = turns[f];
    const int expectedPrompt = f == 0 ? 7 : 2;  // the console's own colours, then dark green
    for (int c = 0; c < int(kWavePrompt.size()); ++c) ASSERT_EQ(attributeAt(g, c, 0), expectedPrompt);
    const int base = waveBase(g);
    for (int i = 1; i <= int(kMessage.size()); ++i) {
      const int column = base + i;
      // With a negative base the text is absent or already at the left edge, so the column of
      // letter i cannot be told.
      if (base < 0 || column >= g.columns) break;
      int light = -1;
      for (int row = 1; row < g.rows; ++row)
        if (attributeAt(g, column, row) == 10) light = row;
      ASSERT_GE(light, 13) << "frame " << f + 1 << " letter " << i;
      ASSERT_LE(light, 17);
      ++lightRows[light];
      EXPECT_EQ(charAt(g, column, light), kMessage[std::size_t(i - 1)]);
      EXPECT_EQ(charAt(g, column, light - 1), kMessage[std::size_t(i - 1)]);
      EXPECT_EQ(attributeAt(g, column, light - 1), 2);
    }
  }
  // The rows were held to 13 to 17 above, so five different ones means each was used.
  EXPECT_EQ(lightRows.size(), 5u) << "all five rows of the wave are used";
}

TEST(ConsoleWave, PhaseRunsAllTenStepsThenRestartsAtZero) {
  // Letter 1's offset follows sin(phase + 0.2): with the phase cycling through ten
  // steps, the picture of frame n + 10 is that of frame n moved by the scroll.
  const ConsoleRun run = runConsole(consolewaveMain, "", 120);
  const std::vector<qj::ConsoleSnapshot> turns = run.byTurn(100000);
  // From 77 at frame 16, half a column a frame puts the base at 34 in frame 101 and at 25 in frame
  // 120. All 25 letters are then on the grid in both pictures compared.
  for (int f = 100; f < 110; ++f) {
    const qj::ConsoleSnapshot& a = turns[std::size_t(f)];
    const qj::ConsoleSnapshot& b = turns[std::size_t(f + 10)];
    // Ties make the spread: 34.5 and 29.5 round to 34 and 30, a shift of 4, while 33.5 and 28.5
    // round to 34 and 28, a shift of 6.
    const int shift = waveBase(a) - waveBase(b);
    ASSERT_GE(shift, 4);  // five columns in ten turns, give or take a rounding tie
    ASSERT_LE(shift, 6);
    for (int row = 1; row < a.rows; ++row)
      for (int column = 0; column + shift < a.columns; ++column)
        ASSERT_EQ(charAt(a, column + shift, row), charAt(b, column, row)) << f << " " << row;
  }
}

TEST(ConsoleWave, ReturnEndsIt) {
  const ConsoleRun run = runConsole(consolewaveMain, "3 down Return\n4 up Return", 50);
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_FALSE(run.result.stopped);
  EXPECT_LE(run.frames.size(), 3u);
}

// consolestars as its rules describe it, frame by frame, for comparing pictures.
class StarsModel {
 public:
  explicit StarsModel(std::uint32_t seed) {
    // The runtime is shared by the whole process and stopped again in the destructor, so a program
    // run must be over before a model is made.
    qj::startRuntime(seed);  // the same random numbers the program draws
    for (Star& s : stars_) {
      s.x = float(RandomUpTo(10000) - 5000);
      s.y = float(RandomUpTo(10000) - 5000);
      s.z = float(RandomUpTo(1000) + 100);
    }
  }
  ~StarsModel() { qj::stopRuntime(); }

  // The picture of the next frame; counts the stars skipped at distance 0.
  qj::ConsoleSnapshot frame(int& skippedAtZero) {
    qj::ConsoleSnapshot g;
    g.columns = 80;
    g.rows = 25;
    g.chars.assign(2000, ' ');
    // A wipe fills the grid in the colours in force, which are those of the last star drawn in the
    // frame before.
    g.attributes.assign(2000, std::uint8_t(promptAttribute_));
    const std::string prompt = "appuis sur return pour quitter , patientez 12 secondes pour voir l'effet";
    for (std::size_t i = 0; i < prompt.size(); ++i) {
      g.chars[i] = prompt[i];
      g.attributes[i] = std::uint8_t(promptAttribute_);
    }
    skippedAtZero = 0;
    for (Star& s : stars_) {
      // A star behind the camera goes 1000 ahead of it, and one more than 1000 ahead goes to the
      // camera itself. With the camera at 0, a star at 1050 moves to 0 and is skipped; next frame
      // the camera is at 1 and the star goes to 1001.
      if (camera_ > s.z) {
        s.z = float(double(camera_) + 1000);
      } else if (s.z > double(camera_) + 1000) {
        s.z = camera_;
      }
      const double d = double(s.z) - camera_;
      if (d == 0) {
        ++skippedAtZero;
        continue;
      }
      // Perspective around the middle of the grid: x 300, y 100 at distance 1000 give 70 and 22.5,
      // and lrint rounds the tie to row 22.
      const double cx = s.x / d * 100 + 40, cy = s.y / d * 100 + 12.5;
      // Must come before lrint, whose result is unspecified for a value that does not fit a long.
      if (!std::isfinite(cx) || !std::isfinite(cy) || std::fabs(cx) > 2e9 || std::fabs(cy) > 2e9) continue;
      const long column = std::lrint(cx), row = std::lrint(cy);
      if (column <= 0 || column >= 80 || row <= 0 || row >= 25) continue;
      // Drawn only for a star that shows. A draw for a skipped star would shift the random numbers
      // of all later ones.
      promptAttribute_ = RandomUpTo(14) + 1;
      g.chars[std::size_t(row * 80 + column)] = '*';
      g.attributes[std::size_t(row * 80 + column)] = std::uint8_t(promptAttribute_);
    }
    // Looks at the camera before this frame's move, so a turn begins one frame after the limit is
    // passed.
    if (camera_ > 1000) {
      direction_ = -1;
    } else if (camera_ < -1000) {
      direction_ = 1;
    }
    if (direction_ == 1 && speed_ < 30) {
      // Added in double and rounded back to float, as the pictures must match cell for cell over a
      // thousand frames.
      speed_ = float(double(speed_) + double(0.1f));
    } else if (direction_ == -1 && speed_ > -30) {
      speed_ = float(double(speed_) - double(0.1f));
    }
    camera_ = float(double(camera_) + speed_);
    return g;
  }
  float camera() const { return camera_; }
  int direction() const { return direction_; }

 private:
  struct Star { float x, y, z; };
  std::vector<Star> stars_ = std::vector<Star>(80001);
  float camera_ = 0, speed_ = 1;
  // 0 until the camera first passes 1000; till then the speed stays at 1 and the camera stands at
  // n after frame n.
  int direction_ = 0;
  int promptAttribute_ = 7;
};

TEST(ConsoleStars, PicturesMatchTheFlightThroughTheFirstTurn) {
  const int frames = 1010;
  const ConsoleRun run = runConsole(consolestarsMain, "", frames, true, 7);
  ASSERT_EQ(run.frames.size(), std::size_t(frames));
  StarsModel model(7);
  for (int f = 1; f <= frames; ++f) {
    int skipped = 0;
    const qj::ConsoleSnapshot expected = model.frame(skipped);
    if (f == 1) {
      // About a tenth of the 80001 stars start deeper than 1000, so some 8000 are expected.
      EXPECT_GT(skipped, 7000) << "stars beyond depth 1000 sit at distance 0 in the first frame";
    }
    const qj::ConsoleSnapshot& got = run.frames[std::size_t(f - 1)];
    ASSERT_EQ(got.chars, expected.chars) << "frame " << f;
    ASSERT_EQ(got.attributes, expected.attributes) << "frame " << f;
    if (f == 1001) {
      EXPECT_EQ(model.direction(), 0) << "camera at 1001 now, not yet seen above 1000";
    }
    if (f == 1002) {
      EXPECT_EQ(model.direction(), -1);
      // The first step of the turn takes the speed from 1 to 0.9, and 1001 + 0.9 is 1001.9.
      EXPECT_FLOAT_EQ(model.camera(), 1001.9f);
    }
  }
}

TEST(ConsoleStars, StarsNeverTouchColumnZeroOrRowZero) {
  const ConsoleRun run = runConsole(consolestarsMain, "", 300, true, 3);
  for (const qj::ConsoleSnapshot& g : run.frames) {
    for (int row = 0; row < g.rows; ++row) ASSERT_NE(charAt(g, 0, row), '*');
    for (int column = 0; column < g.columns; ++column) ASSERT_NE(charAt(g, column, 0), '*');
  }
  std::set<int> promptColours;
  // No star is drawn in row 0, so this cell shows the colour the frame was wiped in.
  for (const qj::ConsoleSnapshot& g : run.frames) promptColours.insert(attributeAt(g, 0, 0));
  EXPECT_GT(promptColours.size(), 10u) << "the prompt takes the last star's colour";
}

TEST(ConsoleStars, ReturnEndsIt) {
  const ConsoleRun run = runConsole(consolestarsMain, "4 down Return", 50);
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_FALSE(run.result.stopped);
  // Far below the limit of 50 frames, so it was the key that ended the run.
  EXPECT_LE(run.frames.size(), 4u);
}

}  // namespace
