// The console operations on the grid, run under the headless device.
#include "console/console_grid.h"
#include "console_fixture.h"
#include "quickjolt/quickjolt.h"

namespace {

// Runs `body` as a program on an open 80 x 25 console and gives the grid it leaves at
// its last pause.
qj::ConsoleSnapshot gridAfter(int (*body)(), const std::string& script = "") {
  const ConsoleRun run = runConsole(body, script);
  EXPECT_FALSE(run.frames.empty());
  return run.frames.empty() ? qj::ConsoleSnapshot() : run.last();
}

TEST(ConsoleGridMode, WritesAreCutAtTheEdgesAndNeverWrap) {
  const qj::ConsoleSnapshot g = gridAfter([] {
    ConsoleOpen();
    ConsoleCharGrid(1);
    ConsoleMoveTo(75, 0);
    ConsolePrint("ABCDEFGH");
    ConsolePrint("more");  // the cursor stands past the edge: nothing more shows
    ConsoleMoveTo(-2, 3);
    ConsolePrint("abcd");
    ConsoleMoveTo(10, 30);
    ConsolePrint("off the grid");
    ConsoleMoveTo(5, 24);
    ConsolePrint("a\r\nb");  // not interpreted
    Sleep(1);
    return 0;
  });
  EXPECT_EQ(rowText(g, 0).substr(70), "     ABCDE");
  EXPECT_EQ(rowTrimmed(g, 1), "");
  EXPECT_EQ(rowTrimmed(g, 3), "cd");
  EXPECT_EQ(rowText(g, 24).substr(5, 4), std::string("a\r\nb"));
}

TEST(ConsoleGridMode, ColoursOutsideThePaletteAreIgnoredAndWipeUsesTheColoursInForce) {
  const qj::ConsoleSnapshot g = gridAfter([] {
    ConsoleOpen();
    ConsoleCharGrid(1);
    ConsoleColours(14, 1);
    ConsoleColours(16, 0);
    ConsoleColours(3, 16);
    ConsoleColours(-1, 0);
    ConsoleWipe();
    ConsolePrint("home");
    Sleep(1);
    return 0;
  });
  for (std::uint8_t a : g.attributes) ASSERT_EQ(a, 14 + 16 * 1);
  EXPECT_EQ(rowTrimmed(g, 0), "home") << "a wipe homes the cursor";
}

TEST(ConsoleGridMode, LineBreakMovesToTheNextRow) {
  const qj::ConsoleSnapshot g = gridAfter([] {
    ConsoleOpen();
    ConsoleCharGrid(1);
    ConsoleMoveTo(30, 2);
    ConsolePrintLine("one");
    ConsolePrint("two");
    Sleep(1);
    return 0;
  });
  EXPECT_EQ(rowTrimmed(g, 2), std::string(30, ' ') + "one");
  EXPECT_EQ(rowTrimmed(g, 3), "two");
}

TEST(ConsoleLineMode, WrapsAtTheEdgeLateAndScrollsAtTheBottom) {
  const qj::ConsoleSnapshot g = gridAfter([] {
    ConsoleOpen();
    ConsoleMoveTo(40, 10);  // grid mode only: ignored
    ConsoleWipe();          // grid mode only: ignored
    ConsolePrintLine(std::string(80, 'a'));  // exactly one row: no empty row after it
    ConsolePrint(std::string(85, 'b'));
    ConsolePrint("\r\nx\ty\bz\r\n");
    for (int i = 0; i < 22; ++i) ConsolePrintLine("line " + std::to_string(i));
    Sleep(1);
    return 0;
  });
  // 1 + 2 + 1 + 22 rows and the empty row after them: the first two scrolled away.
  EXPECT_EQ(rowTrimmed(g, 0), "bbbbb");
  EXPECT_EQ(rowTrimmed(g, 1), "x       z");
  EXPECT_EQ(rowTrimmed(g, 2), "line 0");
  EXPECT_EQ(rowTrimmed(g, 23), "line 21");
  EXPECT_EQ(rowTrimmed(g, 24), "");
}

TEST(ConsoleLineMode, TypedLineIsEchoedAndReturnedWithBackspaceApplied) {
  static std::string got;
  const ConsoleRun run = runConsole(
      [] {
        ConsoleOpen();
        ConsoleColours(0, 15);
        ConsolePrint("> ");
        got = ConsoleInputLine();
        ConsolePrint("after");
        Sleep(1);
        return 0;
      },
      "1 type heloo\n1 down Backspace\n1 down Backspace\n1 line lo");
  EXPECT_EQ(got, "hello");
  EXPECT_EQ(rowTrimmed(run.last(), 0), "> hello");
  EXPECT_EQ(rowTrimmed(run.last(), 1), "after");
  EXPECT_EQ(attributeAt(run.last(), 2, 0), 240);
}

TEST(ConsoleFrames, OnlyAChangedGridMakesAFrame) {
  const ConsoleRun run = runConsole([] {
    ConsoleOpen();
    ConsoleCharGrid(1);
    Sleep(10);  // still blank: no frame
    ConsolePrint("a");
    Sleep(10);
    Sleep(10);  // unchanged
    ConsoleWipe();
    ConsoleWipe();  // blank again before the second wipe: a frame of the blank grid
    Sleep(10);
    return 0;
  });
  ASSERT_EQ(run.frames.size(), 2u);
  EXPECT_EQ(charAt(run.frames[0], 0, 0), 'a');
  EXPECT_EQ(charAt(run.frames[1], 0, 0), ' ');
}

TEST(ConsoleWithoutTerminal, OpenFailsAndTheFirstOperationEndsTheProgram) {
  static int opened = -1;
  static bool carriedOn = false;
  const ConsoleRun run = runConsole(
      [] {
        opened = ConsoleOpen();
        ConsoleCharGrid(1);
        carriedOn = true;
        return 3;
      },
      "", 0, false);
  EXPECT_EQ(opened, 0);
  EXPECT_FALSE(carriedOn);
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_TRUE(run.frames.empty());
}

TEST(ConsoleGrid, ResizeKeepsTheSharedPartAndFillsTheRestInTheColoursInForce) {
  qj::ConsoleGrid grid;
  grid.reset(4, 2);
  grid.writeCells("abcd");
  grid.moveTo(0, 1);
  grid.writeCells("efgh");
  grid.setAttribute(0x1E);
  grid.resize(6, 3);
  EXPECT_EQ(std::string(grid.cells().chars.begin(), grid.cells().chars.end()), "abcd  efgh        ");
  EXPECT_EQ(grid.attributeAt(0, 0), qj::kConsoleDefaultAttribute);
  EXPECT_EQ(grid.attributeAt(5, 2), 0x1E);
  grid.resize(2, 1);
  EXPECT_EQ(std::string(grid.cells().chars.begin(), grid.cells().chars.end()), "ab");
  grid.moveTo(1, 5);
  grid.writeCells("zz");  // off the shrunken grid: dropped, no crash
  grid.resize(0, -3);     // nonsense sizes become one cell
  EXPECT_EQ(grid.columns(), 1);
  EXPECT_EQ(grid.rows(), 1);
}

// As a console buffer does, the grid keeps what a smaller terminal cannot show.
TEST(ConsoleGridSize, ShrunkAndGrownBackTheGridShowsWhatItHeld) {
  qj::ConsoleGrid grid;
  grid.reset(80, 25);
  grid.setAttribute(0x0C);
  grid.put(79, 24, 'a');
  grid.put(30, 5, 'b');
  grid.put(5, 20, 'c');
  grid.setAttribute(0x07);
  grid.resize(40, 10);
  EXPECT_EQ(grid.charAt(30, 5), 'b');
  grid.put(31, 5, 'd');  // written while small, kept too
  grid.resize(60, 30);
  EXPECT_EQ(grid.charAt(5, 20), 'c');
  EXPECT_EQ(grid.attributeAt(5, 20), 0x0C);
  EXPECT_EQ(grid.charAt(59, 29), ' ') << "a cell never written is blank";
  grid.resize(80, 25);
  EXPECT_EQ(grid.charAt(79, 24), 'a');
  EXPECT_EQ(grid.attributeAt(79, 24), 0x0C);
  EXPECT_EQ(grid.charAt(30, 5), 'b');
  EXPECT_EQ(grid.charAt(31, 5), 'd');
  int written = 0;
  for (char c : grid.cells().chars) written += c != ' ';
  EXPECT_EQ(written, 4);

  // A wipe wipes it all, what is out of sight too.
  grid.resize(40, 10);
  grid.wipe();
  grid.resize(80, 25);
  EXPECT_EQ(grid.charAt(79, 24), ' ');
  EXPECT_EQ(grid.charAt(5, 20), ' ');
}

}  // namespace
