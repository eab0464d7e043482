// Application windows and their events.
#include "headless_test.h"

using WindowsTest = HeadlessTest;

// Opens application windows by number and checks their handles, outer positions, events and shown
// pixels. Input comes from a script whose lines name the frame they belong to; NextWindowEvent
// takes what is there, while AwaitWindowEvent moves on to later frames. A restart with a script
// has to come before a window is opened, because it ends the runtime the window belongs to.
TEST_F(WindowsTest, HandlesNameOpenWindows) {
  const Handle a = OpenAppWindow(0, 10, 20, 300, 200, "A");
  const Handle b = OpenAppWindow(3, 0, 0, 100, 100, "B", kWindowBorderless);
  EXPECT_NE(a, 0);
  EXPECT_NE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(WindowHandle(0), a);
  EXPECT_EQ(WindowHandle(3), b);
  EXPECT_EQ(WindowHandle(1), 0);
  // The outer corner: the window manager's frame lies around the client area.
  const qj::HeadlessOptions frame;
  EXPECT_EQ(WindowLeft(0), 10 - frame.frameLeft);
  EXPECT_EQ(WindowTop(0), 20 - frame.frameTop);
  EXPECT_EQ(WindowLeft(3), 0) << "a borderless window has no frame";
  EXPECT_EQ(WindowTop(3), 0);
}

TEST_F(WindowsTest, CentredWindowsSitInTheMiddleOfTheDesktop) {
  OpenAppWindow(0, 0, 0, 800, 600, "", kWindowDefault | kWindowCentred);
  const qj::HeadlessOptions frame;
  // The client area is what gets centred, at (560, 240), and the given position is ignored; the
  // outer corner lies a frame's width further out.
  EXPECT_EQ(WindowLeft(0), (1920 - 800) / 2 - frame.frameLeft);
  EXPECT_EQ(WindowTop(0), (1080 - 600) / 2 - frame.frameTop);
}

TEST_F(WindowsTest, BadArgumentsFail) {
  EXPECT_EQ(OpenAppWindow(0, 0, 0, 0, 600, ""), 0);
  EXPECT_EQ(OpenAppWindow(0, 0, 0, 800, -1, ""), 0);
  EXPECT_EQ(OpenAppWindow(-3, 0, 0, 80, 60, ""), 0);
  EXPECT_EQ(OpenAppWindow(0, 0, 0, 1 << 30, 60, ""), 0);
  EXPECT_EQ(OpenScreenInWindow(12345, 0, 0, 80, 60, 0, 0, 0), 0);
  EXPECT_EQ(WindowMouseX(9), -1);
  SetWindowCaption(9, "nothing");
}

TEST_F(WindowsTest, EventsComeOneAtATimeAndCloseLeavesTheWindowOpen) {
  restartWith("1 mouse 10 20\n1 close\n");
  const Handle w = OpenAppWindow(0, 0, 0, 300, 200, "");
  EXPECT_EQ(NextWindowEvent(), 0x200);
  EXPECT_EQ(NextWindowEvent(), CloseRequested);
  EXPECT_EQ(NextWindowEvent(), 0);
  EXPECT_EQ(WindowHandle(0), w);
  EXPECT_EQ(WindowMouseX(0), 10);
  EXPECT_EQ(WindowMouseY(0), 20);
}

TEST_F(WindowsTest, MouseOutsideTheClientAreaReadsMinusOne) {
  restartWith("1 mouse 350 20\n");
  OpenAppWindow(0, 0, 0, 300, 200, "");
  EXPECT_EQ(WindowMouseX(0), -1);
  // Only x = 350 is outside the 300 x 200 area, but y reads -1 as well.
  EXPECT_EQ(WindowMouseY(0), -1);
}

TEST_F(WindowsTest, AwaitingAnEventTheScriptNeverGivesStopsTheProgram) {
  OpenAppWindow(0, 0, 0, 300, 200, "");
  try {
    // A window is open but the script is empty, so the runtime stops the program; without a window
    // the same call ends it with `stopped` false.
    AwaitWindowEvent();
    FAIL();
  } catch (const qj::ProgramEnded& ended) {
    EXPECT_TRUE(ended.stopped);
  }
}

TEST_F(WindowsTest, AwaitTakesTheScriptsLaterEvents) {
  restartWith("4 close\n");
  OpenAppWindow(0, 0, 0, 300, 200, "");
  EXPECT_EQ(AwaitWindowEvent(), CloseRequested);
}

TEST_F(WindowsTest, ScreenInWindowPresentsAtItsOffset) {
  std::vector<std::uint8_t> last;
  qj::HeadlessOptions options;
  options.onFrame = [&](const qj::Frame& f) { last = qj::toRgb24(*f.pixels); };
  stop();
  start(options);
  const Handle w = OpenAppWindow(0, 0, 0, 40, 30, "");
  SetWindowBackground(0, 0x0000FF);
  // The screen covers columns 10 to 29 and rows 5 to 14, so (29, 14) is its last pixel and (30,
  // 14) is background.
  ASSERT_TRUE(OpenScreenInWindow(w, 10, 5, 20, 10, 0, 0, 0));
  ClearFrame(0x00FF00);
  PresentFrame(0);
  ASSERT_EQ(last.size(), 40u * 30 * 3);
  // Rows hold 40 pixels of three bytes, red first: (10, 5) starts at byte (5 * 40 + 10) * 3 = 630.
  auto at = [&](int x, int y) { return std::vector<int>(last.begin() + (y * 40 + x) * 3, last.begin() + (y * 40 + x) * 3 + 3); };
  EXPECT_EQ(at(10, 5), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(at(29, 14), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(at(30, 14), (std::vector<int>{255, 0, 0}));  // the window's background, set after opening
}
