// consolecircles and consolespin under the headless console.
#include <set>

#include "console_fixture.h"

int consolecirclesMain();
int consolespinMain();

namespace {

// Also the attribute of the circle of radius 10, whose colour is still in force when the typing
// starts.
constexpr int kLightGreen = 10;

TEST(ConsoleCircles, EachRadiusHasItsOwnCellsInItsOwnColour) {
  const ConsoleRun run = runConsole(consolecirclesMain, "1 line");
  ASSERT_FALSE(run.frames.empty());
  const qj::ConsoleSnapshot& g = run.frames.front();  // the picture before any typing
  // Cells by radius; entry 0 is a filler, and the loop below starts at 1.
  const int expected[11] = {0, 4, 12, 16, 24, 28, 32, 40, 44, 52, 56};
  int counts[256] = {};
  int minColumn[256], maxColumn[256], minRow[256], maxRow[256];
  // The start values lie outside the grid, so the first cell found replaces both the minimum and
  // the maximum. A circle that is missing keeps them and fails the checks.
  for (int r = 0; r < 256; ++r) minColumn[r] = minRow[r] = 1000, maxColumn[r] = maxRow[r] = -1;
  for (int row = 0; row < g.rows; ++row) {
    for (int column = 0; column < g.columns; ++column) {
      const int a = attributeAt(g, column, row);
      if (charAt(g, column, row) != 'x') {
        EXPECT_EQ(charAt(g, column, row), ' ');
        EXPECT_EQ(a, 7) << "an untouched cell keeps the console's own colours";
        continue;
      }
      // A circle's attribute equals its radius, so the attribute serves as the index for all five
      // tallies.
      ++counts[a];
      minColumn[a] = std::min(minColumn[a], column);
      maxColumn[a] = std::max(maxColumn[a], column);
      minRow[a] = std::min(minRow[a], row);
      maxRow[a] = std::max(maxRow[a], row);
    }
  }
  // The counts add up only when no circle shares a cell with another.
  for (int r = 1; r <= 10; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(counts[r], expected[r]);
    // The centre is column 40, row 11, and each circle reaches its full radius on all four sides.
    // Radius 10 spans columns 30 to 50 and rows 1 to 21.
    EXPECT_EQ(minColumn[r], 40 - r);
    EXPECT_EQ(maxColumn[r], 40 + r);
    EXPECT_EQ(minRow[r], 11 - r);
    EXPECT_EQ(maxRow[r], 11 + r);
  }
  // No circle has radius 0, so the centre stays blank. The four cells around it are the whole
  // circle of radius 1, as its count of 4 says.
  EXPECT_EQ(charAt(g, 40, 11), ' ');
  for (const Point& p : {Point{40, 10}, Point{40, 12}, Point{39, 11}, Point{41, 11}})
    EXPECT_EQ(attributeAt(g, p.first, p.second), 1);
}

TEST(ConsoleCircles, TypedLineEchoesAtColumn34Row4AndBackspaceBlanks) {
  // Typing abc gives a frame for each letter, which puts the full word in frame 3, the erased c in
  // frame 4 and the Z in its place in frame 5.
  const ConsoleRun run = runConsole(consolecirclesMain,
                                    "2 type abc\n2 down Backspace\n2 up Backspace\n2 line Z");
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_FALSE(run.result.stopped);
  // One frame at every wait for a key: the circles, a, ab, abc, ab, abZ.
  ASSERT_EQ(run.frames.size(), 6u);
  const qj::ConsoleSnapshot& before = run.frames[0];
  const qj::ConsoleSnapshot& abc = run.frames[3];
  const qj::ConsoleSnapshot& erased = run.frames[4];
  const qj::ConsoleSnapshot& last = run.frames[5];
  // Column 33, row 4 is 7 left of and 7 above the centre, so it belongs to the circle of radius
  // 10.
  EXPECT_EQ(charAt(before, 33, 4), 'x');
  EXPECT_EQ(charAt(abc, 33, 4), 'x') << "the editor starts just after the last point";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(charAt(abc, 34 + i, 4), "abc"[i]);
    EXPECT_EQ(attributeAt(abc, 34 + i, 4), kLightGreen) << "echo in the colours in force";
  }
  EXPECT_EQ(charAt(erased, 36, 4), ' ') << "Backspace writes a space over the character";
  // The blank takes the echo colour rather than the console's own, so the erased cell differs from
  // an untouched one.
  EXPECT_EQ(attributeAt(erased, 36, 4), kLightGreen);
  EXPECT_EQ(rowText(last, 4).substr(34, 3), "abZ");
  EXPECT_EQ(charAt(last, 37, 4), charAt(before, 37, 4)) << "the rest of the row is untouched";
}

TEST(ConsoleCircles, EndsOnAnEmptyLineAndIsStoppedWithoutOne) {
  const ConsoleRun ended = runConsole(consolecirclesMain, "1 down Return");
  EXPECT_EQ(ended.result.exitCode, 0);
  EXPECT_FALSE(ended.result.stopped);
  const ConsoleRun waiting = runConsole(consolecirclesMain);
  EXPECT_EQ(waiting.result.exitCode, 0);
  EXPECT_TRUE(waiting.result.stopped) << "no line ever comes";
  // The single frame is the finished picture at the wait for a key; nothing changes after it.
  EXPECT_EQ(waiting.frames.size(), 1u);
}

TEST(ConsoleSpin, FirstFrameIsAColumnOfTwentyCopiesFromDarkBlueUp) {
  const ConsoleRun run = runConsole(consolespinMain, "", 1);
  ASSERT_EQ(run.frames.size(), 1u);
  const qj::ConsoleSnapshot& g = run.frames[0];
  // Listed from the bottom copy upwards: k = 0 is row 20 and k = 19 is row 1.
  const int colours[20] = {1, 2, 2, 3, 4, 4, 5, 6, 7, 7, 8, 9, 9, 10, 11, 12, 12, 13, 14, 14};
  for (int k = 0; k < 20; ++k) {
    const int row = 20 - k;
    SCOPED_TRACE(row);
    EXPECT_EQ(rowTrimmed(g, row), std::string(40, ' ') + "VOXTRELLA");
    // The nine letters stand in columns 40 to 48, after the 40 blanks checked above.
    for (int c = 40; c < 49; ++c) EXPECT_EQ(attributeAt(g, c, row), colours[k]);
  }
  EXPECT_EQ(rowTrimmed(g, 0), "") << "the end point itself gets no copy";
  for (int row = 21; row < g.rows; ++row) EXPECT_EQ(rowTrimmed(g, row), "");
}

TEST(ConsoleSpin, EveryCopyStaysInsideItsBoundsAndNeverUsesWhite) {
  // At 0.1 radian a frame a full turn takes about 63 frames, so 130 frames cover a little over two
  // turns.
  const ConsoleRun run = runConsole(consolespinMain, "", 130);
  ASSERT_EQ(run.frames.size(), 130u);
  std::set<std::string> pictures;
  for (std::size_t f = 0; f < run.frames.size(); ++f) {
    const qj::ConsoleSnapshot& g = run.frames[f];
    // Characters only, without the colours, so a picture counts as new only when the text itself
    // has moved.
    pictures.insert(std::string(g.chars.begin(), g.chars.end()));
    for (int row = 0; row < g.rows; ++row) {
      for (int column = 0; column < g.columns; ++column) {
        if (charAt(g, column, row) == ' ') continue;
        // A copy is nine cells wide, so one that starts at column 70 ends at 78, the last column
        // allowed.
        ASSERT_TRUE(column >= 10 && column <= 78 && row <= 20)
            << "frame " << f + 1 << " cell " << column << "," << row;
        // The mask keeps the text colour and drops the background bits.
        ASSERT_NE(attributeAt(g, column, row) & 15, 15);
      }
    }
    if (f > 0) {
      EXPECT_EQ(run.frameMicros[f] - run.frameMicros[f - 1], 16000u) << "16 ms between frames";
    }
  }
  EXPECT_GT(pictures.size(), 60u) << "the line keeps turning";
}

TEST(ConsoleSpin, TurnsAQuarterInSixteenFrames) {
  // angle 1.6 after 16 steps: the line is nearly level, its copies spread over one row
  // band around row 10.
  const ConsoleRun run = runConsole(consolespinMain, "", 17);
  // Index 16 is the seventeenth frame, the one after 16 steps from the upright first picture.
  const qj::ConsoleSnapshot& g = run.frames[16];
  int rowsUsed = 0;
  for (int row = 0; row < g.rows; ++row) rowsUsed += rowTrimmed(g, row).empty() ? 0 : 1;
  // A quarter turn is about 1.571, so at 1.6 the line is still slightly tilted and rounding may
  // put some copies on a neighbouring row; hence up to three rows, not one.
  EXPECT_LE(rowsUsed, 3);
  EXPECT_NE(rowTrimmed(g, 10), "");
}

}  // namespace
