// The banner table and the three banner programs under the headless console.
#include <cstring>

#include "banners.h"
#include "console_fixture.h"

int bannercycleMain();
int bannerstaticMain();
int bannerblinkMain();

namespace {

// The text colour is in the low four bits and the background in the high four, which makes 240.
constexpr int kPromptAttribute = 0 + 16 * 15;  // black on white
const char kLetters[] = "VOXTRELLA";
// Widths include the two-space gap after every segment but the last; they add up to 7 * 8 + 2 * 6
// = 68, the length of a whole row.
const int kWidths[] = {8, 8, 8, 8, 8, 8, 8, 6, 6};

std::string bannerRow(int row) {
  std::string s;
  for (const char* segment : banners::kVoxtrella[std::size_t(row)]) s += segment;
  return s;
}

TEST(BannerTable, SegmentsAreTheirLetterInTheirWidthsWithTwoSpaceGaps) {
  for (int row = 0; row < banners::kRows; ++row) {
    EXPECT_EQ(bannerRow(row).size(), 68u);
    for (int k = 0; k < banners::kSegments; ++k) {
      SCOPED_TRACE(testing::Message() << "row " << row << " segment " << k + 1);
      const std::string s = banners::kVoxtrella[std::size_t(row)][std::size_t(k)];
      // Must be an ASSERT: on a string shorter than two characters, the size() - 2 below would
      // wrap round and substr would throw.
      ASSERT_EQ(int(s.size()), kWidths[k]);
      // The last segment has no gap after it, so all of it is glyph.
      const std::string glyph = k < 8 ? s.substr(0, s.size() - 2) : s;
      if (k < 8) {
        EXPECT_EQ(s.substr(s.size() - 2), "  ");
      }
      for (char c : glyph) EXPECT_TRUE(c == ' ' || c == kLetters[k]) << c;
      // Strokes are at least two characters wide: no lone character in a run.
      for (std::size_t i = 0; i < glyph.size(); ++i) {
        if (glyph[i] == ' ') continue;
        const bool left = i > 0 && glyph[i - 1] != ' ';
        const bool right = i + 1 < glyph.size() && glyph[i + 1] != ' ';
        EXPECT_TRUE(left || right) << "lone '" << glyph[i] << "' at " << i << " in \"" << glyph << "\"";
      }
    }
  }
  // Every glyph uses its full width somewhere and is not blank on any row.
  for (int k = 0; k < banners::kSegments; ++k) {
    const std::size_t glyphWidth = k < 8 ? std::size_t(kWidths[k] - 2) : std::size_t(kWidths[k]);
    // Gathered over all rows, since a glyph may touch its left side on one row and its right side
    // on another.
    bool first = false, last = false;
    for (int row = 0; row < banners::kRows; ++row) {
      const std::string s = banners::kVoxtrella[std::size_t(row)][std::size_t(k)];
      EXPECT_NE(s.find(kLetters[k]), std::string::npos);
      first = first || s[0] != ' ';
      // The last column before the gap: for a segment of width 8, glyphWidth is 6 and this is
      // column 5.
      last = last || s[glyphWidth - 1] != ' ';
    }
    EXPECT_TRUE(first && last) << "segment " << k + 1;
  }
}

// Checks the colour of every cell, blanks and gaps included, with column running on from one
// segment to the next. It needs nine colours. A failed ASSERT leaves this helper only, and the
// calling test goes on.
void expectRowColours(const qj::ConsoleSnapshot& g, int row, const std::vector<int>& colours) {
  int column = 0;
  for (int k = 0; k < banners::kSegments; ++k)
    for (int i = 0; i < kWidths[k]; ++i, ++column)
      ASSERT_EQ(attributeAt(g, column, row), colours[std::size_t(k)])
          << "row " << row << " segment " << k + 1 << " column " << column;
}

TEST(BannerStatic, SevenRowsInFixedColoursThenThePromptInBlackOnWhite) {
  const ConsoleRun run = runConsole(bannerstaticMain, "1 line ok");
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_FALSE(run.result.stopped);
  ASSERT_FALSE(run.frames.empty());
  const qj::ConsoleSnapshot& shown = run.frames.front();  // waiting for the line
  for (int row = 0; row < 7; ++row) {
    // The expected row loses its trailing blanks too, because rowTrimmed has cut them from the
    // shown one.
    EXPECT_EQ(rowTrimmed(shown, row), bannerRow(row).substr(0, bannerRow(row).find_last_not_of(' ') + 1));
    expectRowColours(shown, row, {15, 14, 13, 12, 11, 10, 9, 8, 15});
  }
  EXPECT_EQ(rowTrimmed(shown, 7), "Press enter to quit");
  // The prompt is 19 characters long, so columns 0 to 18 carry its colours.
  for (int c = 0; c < 19; ++c) EXPECT_EQ(attributeAt(shown, c, 7), kPromptAttribute);
  const qj::ConsoleSnapshot& typed = run.last();
  EXPECT_EQ(rowTrimmed(typed, 8), "ok");
  EXPECT_EQ(attributeAt(typed, 0, 8), kPromptAttribute) << "typing shows in black on white";
  EXPECT_EQ(attributeAt(typed, 1, 8), kPromptAttribute);
}

TEST(BannerStatic, AnEmptyLineEndsItAndNoLineStopsIt) {
  // Return alone gives an empty line, which is enough to end the program by itself.
  const ConsoleRun ended = runConsole(bannerstaticMain, "1 down Return");
  EXPECT_FALSE(ended.result.stopped);
  const ConsoleRun waiting = runConsole(bannerstaticMain);
  // With no input the program is still waiting when the run ends, so it counts as stopped, yet the
  // exit code is 0.
  EXPECT_TRUE(waiting.result.stopped);
  EXPECT_EQ(waiting.result.exitCode, 0);
}

TEST(BannerBlink, TwentyOneLinesBuiltUpRowByRowThenThePrompt) {
  const ConsoleRun run = runConsole(bannerblinkMain, "1 line");
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_FALSE(run.result.stopped);
  // A frame at each of the 21 row pauses, none for the half second (nothing changed),
  // one at the wait for the line.
  ASSERT_EQ(run.frames.size(), 22u);
  // Each frame is taken in the pause after a line was written: line f is there and line f + 1 is
  // still empty. Pauses of 50 ms separate the frames.
  for (int f = 0; f < 21; ++f) {
    const qj::ConsoleSnapshot& g = run.frames[std::size_t(f)];
    EXPECT_EQ(rowTrimmed(g, f + 1), "") << "row " << f << " is the newest line";
    EXPECT_NE(rowTrimmed(g, f), "");
    if (f > 0) {
      EXPECT_EQ(run.frameMicros[std::size_t(f)] - run.frameMicros[std::size_t(f - 1)], 50000u);
    }
  }
  EXPECT_EQ(run.frameMicros[21] - run.frameMicros[20], 550000u) << "the last row's pause and half a second";
  const qj::ConsoleSnapshot& g = run.frames[21];
  for (int line = 0; line < 21; ++line) {
    EXPECT_EQ(rowText(g, line).substr(0, 68), bannerRow(line / 3)) << line;
    expectRowColours(g, line, {7, 10, 9, 12, 11, 13, 6, 7, 11});
  }
  EXPECT_EQ(rowTrimmed(g, 21), "Press enter to quit");
  for (int c = 0; c < 19; ++c) EXPECT_EQ(attributeAt(g, c, 21), kPromptAttribute);
  EXPECT_EQ(rowTrimmed(g, 22), "");
}

TEST(BannerCycle, ColoursTurnByOneFromRowToRowAndBySevenFromFrameToFrame) {
  // The limit of 3 frames ends the run; no input is scripted.
  const ConsoleRun run = runConsole(bannercycleMain, "", 3);
  ASSERT_EQ(run.frames.size(), 3u);
  const qj::ConsoleSnapshot& first = run.frames[0];
  // These two rows are written out by hand, so the formula in the loop below is not the only
  // witness of the colours.
  expectRowColours(first, 0, {0, 15, 14, 13, 12, 11, 10, 9, 0});
  expectRowColours(first, 1, {1, 0, 15, 14, 13, 12, 11, 10, 1});
  for (int frame = 0; frame < 3; ++frame) {
    const qj::ConsoleSnapshot& g = run.frames[std::size_t(frame)];
    for (int row = 0; row < 7; ++row) {
      EXPECT_EQ(rowText(g, row).substr(0, 68), bannerRow(row));
      // Counts the rows drawn so far, starting at 1 and running on across frames: row 0 of the
      // second frame has counter 8.
      const unsigned counter = unsigned(frame * 7 + row + 1);
      std::vector<int> colours;
      // Each segment is one colour behind its left neighbour, modulo 16. Adding 16 keeps the
      // difference from dropping below zero: counter 1 with k = 2 gives 15, and with k = 8 gives
      // 9.
      for (unsigned k = 1; k <= 8; ++k) colours.push_back(int((counter + 16 - k) % 16));
      // The ninth segment repeats the first one's colour instead of going one further.
      colours.push_back(colours[0]);
      expectRowColours(g, row, colours);
    }
    EXPECT_EQ(rowTrimmed(g, 7), "") << "only rows 0..6 are drawn";
  }
  EXPECT_EQ(run.frameMicros[1] - run.frameMicros[0], 125000u);
}

TEST(BannerPrograms, WithoutAConsoleEndAtOnceShowingNothing) {
  for (auto entry : {bannercycleMain, bannerstaticMain, bannerblinkMain}) {
    // The last argument takes the console away. runConsole records console pictures only, so an
    // empty frames list means that none was shown.
    const ConsoleRun run = runConsole(entry, "1 line", 10, false);
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_FALSE(run.result.stopped);
    EXPECT_TRUE(run.frames.empty());
  }
}

}  // namespace
