// dotlogo: the 20 x 20 dot logo in its 410 x 410 window, and only the close request
// ending it.
#include <gtest/gtest.h>

#include <vector>

#include "device/headless/headless_device.h"
#include "headless_test.h"
#include "quickjolt/quickjolt.h"

// Runs dotlogoMain on the headless device with scripted input and checks what it showed and how it
// ended. runDotlogo turns a script into a DotlogoRun: the frame callback copies the picture and
// reads the window's position while the program is still running, and the result is stored once it
// has returned. The tests then compare pixels of the last picture with kLitColumns, compare whole
// pictures between two runs, and read the exit code and the stopped flag.
int dotlogoMain();

namespace {

// Red is the low byte and blue the third one, so a lit dot is full red and an unlit one is blue at
// 60.
constexpr int kLit = 0x0000FF, kUnlit = 60 << 16;

// Lit columns (first, last) of rows 1..20, as the logo is described.
const int kLitColumns[20][2] = {{1, 20}, {2, 20}, {17, 19}, {16, 18}, {15, 17}, {14, 16}, {13, 15},
                                {12, 14}, {2, 18},  {3, 19},  {9, 11},  {8, 10},  {7, 9},   {6, 8},
                                {5, 7},  {4, 6},   {3, 5},   {2, 4},   {1, 20},  {1, 19}};

struct DotlogoRun {
  qj::HeadlessResult result;
  std::vector<qj::Surface> frames;
  int left = 0, top = 0;
};

DotlogoRun runDotlogo(const std::string& script) {
  DotlogoRun run;
  qj::HeadlessOptions options = qjtest::optionsWith(script);
  options.onFrame = [&](const qj::Frame& f) {
    if (f.pixels) run.frames.push_back(*f.pixels);
    run.left = WindowLeft(0);
    run.top = WindowTop(0);
  };
  run.result = qj::runHeadless(dotlogoMain, std::move(options));
  return run;
}

int at(const qj::Surface& s, int x, int y) { return s.colourOf(s.pixelAt(x, y)); }

}  // namespace

TEST(Dotlogo, ShowsTheLogoInRowOrderInACentredWindow) {
  const DotlogoRun run = runDotlogo("3 close\n");
  ASSERT_FALSE(run.frames.empty());
  const qj::Surface& shown = run.frames.back();
  ASSERT_EQ(shown.width, 410);
  ASSERT_EQ(shown.height, 410);
  const qj::HeadlessOptions defaults;
  EXPECT_EQ(run.left, (1920 - 410) / 2 - defaults.frameLeft);
  EXPECT_EQ(run.top, (1080 - 410) / 2 - defaults.frameTop);
  for (int r = 1; r <= 20; ++r)
    for (int c = 1; c <= 20; ++c) {
      // The table is indexed from 0 and both ends count as lit: row 3 reads {17, 19}, so columns
      // 17, 18 and 19 are red.
      const bool lit = c >= kLitColumns[r - 1][0] && c <= kLitColumns[r - 1][1];
      const int colour = lit ? kLit : kUnlit;
      const int x = 20 * c, y = 20 * r;
      // Radius 5: the centre minus 5 to the centre plus 4 on each axis.
      EXPECT_EQ(at(shown, x, y), colour) << "row " << r << " column " << c;
      EXPECT_EQ(at(shown, x - 5, y), colour);
      EXPECT_EQ(at(shown, x + 4, y - 1), colour);
      EXPECT_EQ(at(shown, x, y + 4), colour);
      EXPECT_EQ(at(shown, x + 5, y), 0);
      EXPECT_EQ(at(shown, x - 6, y), 0);
      EXPECT_EQ(at(shown, x, y - 6), 0);
    }
  // Centres run from 20 to 400, so the dots cover 15 to 404, and 14 and 405 are the nearest lines
  // that no dot touches.
  for (int i = 0; i < 410; ++i) {  // the black margins around the grid
    EXPECT_EQ(at(shown, i, 14), 0);
    EXPECT_EQ(at(shown, 14, i), 0);
    EXPECT_EQ(at(shown, i, 405), 0);
    EXPECT_EQ(at(shown, 405, i), 0);
  }
}

TEST(Dotlogo, OnlyTheCloseRequestEndsIt) {
  const DotlogoRun run = runDotlogo(
      "2 down Escape\n2 up Escape\n3 mouse 100 100\n3 down Return\n4 up Return\n9 close\n");
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_FALSE(run.result.stopped) << "ended by the close request";
  // Keys and the mouse change nothing: the picture was drawn once.
  EXPECT_EQ(run.frames.back().storage, runDotlogo("2 close\n").frames.back().storage);

  // The same key without a close request: the run has to be cut off, which shows that Escape did
  // not end the one above.
  const DotlogoRun waiting = runDotlogo("2 down Escape\n3 up Escape\n");
  EXPECT_TRUE(waiting.result.stopped) << "still waiting when the script ran out";
}

TEST(Dotlogo, WithoutADisplayItEndsQuietly) {
  qj::HeadlessOptions options;
  options.hasDisplay = false;
  const qj::HeadlessResult result = qj::runHeadless(dotlogoMain, std::move(options));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.frames, 0);
}
