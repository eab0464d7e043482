// The system calls programs make directly: the pointer's display count and position,
// Escape whichever window has the focus, the desktop and its capture, and
// waiting for window events.
#include "graphics/graphics_state.h"
#include "headless_test.h"

using SystemCallsTest = HeadlessTest;

namespace {

// The pattern repeats every 256 pixels each way. At (1000, 700) red is 1000 & 255 = 232, green 700
// & 255 = 188 and blue 1700 & 255 = 164, which makes 0xA4BCE8.
int patternAt(int x, int y) { return (x & 0xFF) | ((y & 0xFF) << 8) | (((x + y) & 0xFF) << 16); }

// Meant for use between BeginDrawing and EndDrawing; without a drawing surface it gives -1, which
// equals no colour.
int targetAt(int x, int y) {
  const qj::Surface* s = qj::drawingSurface();
  return s ? s->colourOf(s->pixelAt(x, y)) : -1;
}

// Captures the w x h rectangle at (sx, sy) of the desktop into image 0 at (x, y).
int captureInto(int w, int h, int x, int y, int sx, int sy) {
  const HDC image = BeginDrawing(ImageTarget(0));
  const HWND desktop = GetDesktopWindow();
  const HDC screen = GetDC(desktop);
  // The result is kept so that drawing ends and the desktop's DC is released whether or not the
  // copy worked.
  const int copied = BitBlt(image, x, y, w, h, screen, sx, sy, SRCCOPY);
  EndDrawing();
  ReleaseDC(desktop, screen);
  return copied;
}

}  // namespace

TEST_F(SystemCallsTest, ThePointerShowsWhileTheDisplayCountIsNotNegative) {
  struct Step { int show, count; bool shown; };
  // The count starts at 0, so two hides take it to -2 and the first show after them still leaves
  // the pointer hidden.
  const Step steps[] = {{0, -1, false}, {0, -2, false}, {1, -1, false}, {1, 0, true},
                        {1, 1, true},   {0, 0, true},   {0, -1, false}};
  EXPECT_TRUE(headless->cursorShown());
  for (const Step& s : steps) {
    EXPECT_EQ(ShowCursor(s.show), s.count);
    EXPECT_EQ(headless->cursorShown(), s.shown) << "after count " << s.count;
  }
}

TEST_F(SystemCallsTest, SetCursorPosTakesDesktopPixels) {
  OpenAppWindow(0, 100, 50, 300, 200, "");
  // Default options, like those the fixture starts with, tell how wide the window's frame is;
  // mouse positions count from inside it.
  const qj::HeadlessOptions frame;
  EXPECT_NE(SetCursorPos(WindowLeft(0) + 40, WindowTop(0) + 30), 0);
  EXPECT_EQ(WindowMouseX(0), 40 - frame.frameLeft);
  EXPECT_EQ(WindowMouseY(0), 30 - frame.frameTop);
  SetCursorPos(10, 10);
  EXPECT_EQ(WindowMouseX(0), -1) << "left of the client area";
}

TEST_F(SystemCallsTest, EscapeIsSeenWhileDownAndOnceAfterAQuickPress) {
  restartWith("1 down Escape\n1 up Escape\n2 down Escape\n3 up Escape\n");
  OpenAppWindow(0, 0, 0, 30, 20, "");
  headless->setWindowFocus(0, false);  // whichever window has the focus
  // Both events fall in frame 1, so the key is already up again. The press is remembered until one
  // query has reported it.
  EXPECT_NE(GetAsyncKeyState(VK_ESCAPE), 0) << "pressed since the last query";
  EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
  // recordFrame moves the script on by a frame without needing a screen.
  headless->recordFrame(nullptr, nullptr);  // frame 2: held
  EXPECT_NE(GetAsyncKeyState(VK_ESCAPE), 0);
  EXPECT_NE(GetAsyncKeyState(VK_ESCAPE), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0);
  headless->recordFrame(nullptr, nullptr);  // frame 3: up
  EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
}

TEST_F(SystemCallsTest, TheDesktopIsTheFixedPatternWithoutAPicture) {
  ASSERT_EQ(ScanDesktops(), 1);
  EXPECT_EQ(DesktopWidth(0), 1920);
  EXPECT_EQ(DesktopHeight(0), 1080);
  EXPECT_EQ(DesktopWidth(1), 0);
  ASSERT_NE(MakeImage(0, 300, 300), 0);
  ASSERT_NE(captureInto(300, 300, 0, 0, 0, 0), 0);
  BeginDrawing(ImageTarget(0));
  // The image is wider than 256, so these points also cover the wrap: at x = 256 red is back at 0.
  for (int xy : {0, 1, 255, 256, 299}) EXPECT_EQ(targetAt(xy, 299 - xy), patternAt(xy, 299 - xy)) << xy;
  EndDrawing();
  // The whole image from elsewhere on the desktop.
  ASSERT_NE(captureInto(300, 300, 0, 0, 1000, 700), 0);
  BeginDrawing(ImageTarget(0));
  EXPECT_EQ(targetAt(0, 0), patternAt(1000, 700));
  EXPECT_EQ(targetAt(299, 299), patternAt(1299, 999));
  EndDrawing();
  // A rectangle reaching past the desktop: only its part on the desktop is copied.
  MakeImage(0, 300, 300);
  // Only columns 1900 to 1919 lie on the desktop, and the first 10 rows fall above it. Image pixel
  // (0, 10) therefore gets desktop pixel (1900, 0), while column 20 and row 9 keep the new image's
  // 0.
  ASSERT_NE(captureInto(100, 100, 0, 0, 1900, -10), 0);
  BeginDrawing(ImageTarget(0));
  EXPECT_EQ(targetAt(0, 10), patternAt(1900, 0));
  EXPECT_EQ(targetAt(19, 99), patternAt(1919, 89));
  EXPECT_EQ(targetAt(20, 50), 0);
  EXPECT_EQ(targetAt(5, 9), 0);
  EndDrawing();
}

TEST_F(SystemCallsTest, TheDesktopPictureIsWhatACaptureReads) {
  qj::HeadlessOptions options;
  options.desktop = {4, 3, 32, 60};
  options.desktopPicture = qj::Surface::make(4, 3, qj::PixelFormat::Rgb888);
  // Pixel (3, 2) follows 2 * 4 + 3 = 11 pixels of 4 bytes, so it starts at byte 44. Blue comes
  // first in storage but is the high byte of a colour, hence 0x770000 below.
  options.desktopPicture.storage[(2 * 4 + 3) * 4] = 0x77;  // blue of the last pixel
  stop();
  start(std::move(options));
  MakeImage(0, 4, 3);
  ASSERT_NE(captureInto(4, 3, 0, 0, 0, 0), 0);
  BeginDrawing(ImageTarget(0));
  EXPECT_EQ(targetAt(3, 2), 0x770000);
  EXPECT_EQ(targetAt(0, 0), 0);
  EndDrawing();
}

TEST_F(SystemCallsTest, WithoutADisplayNothingIsCaptured) {
  qj::HeadlessOptions options;
  options.hasDisplay = false;
  stop();
  start(std::move(options));
  EXPECT_EQ(ScanDesktops(), 0);
  EXPECT_EQ(DesktopWidth(0), 0);
  MakeImage(0, 4, 4);
  EXPECT_EQ(captureInto(4, 4, 0, 0, 0, 0), 0);
  EXPECT_EQ(BitBlt(0, 0, 0, 4, 4, GetDC(GetDesktopWindow()), 0, 0, SRCCOPY), 0);
  EXPECT_EQ(GetDC(12345), 0);
}

TEST_F(SystemCallsTest, BitBltCopiesBetweenSurfacesAndKnowsOnlySrcCopy) {
  MakeImage(0, 4, 4);
  MakeImage(1, 4, 4);
  BeginDrawing(ImageTarget(1));
  PlotPixel(1, 1, 0x00FF00);
  EndDrawing();
  EXPECT_EQ(BitBlt(ImageTarget(0), 0, 0, 4, 4, ImageTarget(1), 0, 0, 0x00EE0086), 0);
  // Pixel (1, 1) lands on (2, 2). The shifted square overhangs image 0 by a column and a row, and
  // the call still succeeds.
  ASSERT_NE(BitBlt(ImageTarget(0), 1, 1, 4, 4, ImageTarget(1), 0, 0, SRCCOPY), 0);
  BeginDrawing(ImageTarget(0));
  EXPECT_EQ(targetAt(2, 2), 0x00FF00);
  EndDrawing();
}

TEST_F(SystemCallsTest, AwaitingWithNoWindowEndsQuietly) {
  try {
    // The call has to leave by throwing ProgramEnded; a plain return would reach FAIL.
    AwaitWindowEvent();
    FAIL();
  } catch (const qj::ProgramEnded& ended) {
    EXPECT_EQ(ended.code, 0);
    EXPECT_FALSE(ended.stopped) << "the program's own end, not the runtime stopping it";
  }
}
