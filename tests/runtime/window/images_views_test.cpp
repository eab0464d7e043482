// Images, drawing into a window's client area, image views and how a client area is
// composed and shown.
#include <vector>

#include "graphics/graphics_state.h"
#include "headless_test.h"

namespace {

// Checks images, window drawing, backgrounds, screens and image views through the pixels a
// headless device shows. The fixture restarts the runtime with a frame callback that copies shown
// pixels into a list, and the tests compare the last copy, or the number of copies, with what a
// call should have shown. Image content that reaches no window is read from the current drawing
// target instead, so those checks must stand between BeginDrawing and EndDrawing. Colours hold red
// in the lowest byte and blue in the highest.
constexpr int kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

// Records every frame the device shows, as a viewer would see it.
class ShownFramesTest : public HeadlessTest {
 protected:
  void SetUp() override { startRecording(qj::HeadlessOptions()); }
  // Stops the old run before clearing the list, so nothing the old device shows while closing can
  // end up among the new frames. It replaces any onFrame the caller had set in the options.
  void startRecording(qj::HeadlessOptions options) {
    stop();
    frames.clear();
    // The callback holds a bare pointer to the fixture and writes to `frames`, so the device must
    // be gone before the fixture is. TearDown sees to that by calling stop().
    options.onFrame = [this](const qj::Frame& f) {
      // The surface is copied, so later drawing cannot change a recorded frame. A frame without
      // pixels is not counted.
      if (f.pixels) frames.push_back(*f.pixels);
    };
    start(std::move(options));
  }
  // Needs at least one recorded frame, since back() on an empty vector is undefined.
  int lastAt(int x, int y) const {
    const qj::Surface& s = frames.back();
    return s.colourOf(s.pixelAt(x, y));
  }

  // Image n of w x h filled with `colour`.
  static void filledImage(int n, int w, int h, int colour) {
    // A failed ASSERT here leaves only this helper; the calling test runs on.
    ASSERT_NE(MakeImage(n, w, h), 0);
    ASSERT_NE(BeginDrawing(ImageTarget(n)), 0);
    FillBox(0, 0, w, h, colour);
    EndDrawing();
  }
  // A pixel of the current drawing target.
  static int targetAt(int x, int y) {
    // Outside a drawing there is no surface, and -1 equals none of the colours the tests expect.
    const qj::Surface* s = qj::drawingSurface();
    return s ? s->colourOf(s->pixelAt(x, y)) : -1;
  }

  std::vector<qj::Surface> frames;
};

using ImagesTest = ShownFramesTest;
using WindowTargetTest = ShownFramesTest;
using ImageViewsTest = ShownFramesTest;

}  // namespace

TEST_F(ImagesTest, MadeBlackNumberedAndDropped) {
  const int made = MakeImage(-1, 3, 2);
  ASSERT_GT(made, 0) << "-1 returns the new number";
  EXPECT_NE(ImageHandle(made), 0);
  EXPECT_NE(MakeImage(0, 5, 5), 0) << "image 0 succeeds with a nonzero result";
  ASSERT_NE(BeginDrawing(ImageTarget(made)), 0);
  EXPECT_EQ(targetAt(0, 0), 0);
  EXPECT_EQ(targetAt(2, 1), 0);
  EndDrawing();
  // Once dropped, the image's handle and target are both 0, and BeginDrawing on that target fails
  // rather than drawing elsewhere.
  DropImage(made);
  EXPECT_EQ(ImageHandle(made), 0);
  EXPECT_EQ(ImageTarget(made), 0);
  EXPECT_EQ(BeginDrawing(ImageTarget(made)), 0);
  // Three refusals: an empty width, a height of 1048576, and a negative number other than -1.
  EXPECT_EQ(MakeImage(1, 0, 5), 0);
  EXPECT_EQ(MakeImage(1, 5, 1 << 20), 0);
  EXPECT_EQ(MakeImage(-4, 5, 5), 0);
  DrawImageScaled(12345, 0, 0, 5, 5);  // no target, no image: nothing
}

TEST_F(ImagesTest, SameSizeIsAPlainClippedCopy) {
  filledImage(1, 4, 4, kRed);
  BeginDrawing(ImageTarget(1));
  PlotPixel(3, 3, kGreen);
  EndDrawing();
  filledImage(2, 6, 6, kBlue);
  BeginDrawing(ImageTarget(2));
  // Placed at 3 in a target 6 wide, source columns 0..2 land on 3..5 and column 3 falls outside.
  // The green pixel at source (3, 3) is therefore cut off, and (5, 5) shows the red of source (2,
  // 2).
  DrawImageScaled(ImageHandle(1), 3, 3, 4, 4);  // only its top-left 3 x 3 lands
  EXPECT_EQ(targetAt(2, 2), kBlue);
  EXPECT_EQ(targetAt(3, 3), kRed);
  EXPECT_EQ(targetAt(5, 5), kRed);
  // Source (3, 3) lands on 3 - 3 = 0 in both directions, so the green corner is the one pixel that
  // arrives.
  DrawImageScaled(ImageHandle(1), -3, -3, 4, 4);  // only its bottom-right pixel
  EXPECT_EQ(targetAt(0, 0), kGreen);
  EXPECT_EQ(targetAt(1, 0), kBlue);
  EndDrawing();
}

TEST_F(ImagesTest, OtherSizesTakeTheNearestSourcePixel) {
  // Source columns 0..3 in four colours, one row; drawn 2 wide and 8 wide.
  const int colours[4] = {kRed, kGreen, kBlue, kWhite};
  ASSERT_NE(MakeImage(1, 4, 1), 0);
  BeginDrawing(ImageTarget(1));
  for (int x = 0; x < 4; ++x) PlotPixel(x, 0, colours[x]);
  EndDrawing();
  MakeImage(2, 8, 3);
  BeginDrawing(ImageTarget(2));
  DrawImageScaled(ImageHandle(1), 0, 0, 2, 1);
  EXPECT_EQ(targetAt(0, 0), kRed);
  EXPECT_EQ(targetAt(1, 0), kBlue) << "column 1 of 2 takes source column 1 * 4 / 2";
  // Enlarged, column x takes source column x * 4 / 8, that is x / 2, and both rows repeat the
  // single source row.
  DrawImageScaled(ImageHandle(1), 0, 1, 8, 2);
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(targetAt(x, 1), colours[x / 2]) << x;
    EXPECT_EQ(targetAt(x, 2), colours[x / 2]) << x;
  }
  DrawImageScaled(ImageHandle(1), 0, 0, 0, 5);  // empty: nothing
  DrawImageScaled(ImageHandle(1), 0, 0, -3, 5);
  EXPECT_EQ(targetAt(0, 0), kRed);
  EndDrawing();
}

// The result is the complement of image OR target, within 24 bits. For 0x0F0F0F over 0xF000F0 the
// OR is 0xFF0FFF, which leaves 0x00F000.
TEST_F(ImagesTest, ModeTwoMakesEveryTargetPixelNotImageOrTarget) {
  struct Case { int image, target, expected; };
  const Case cases[] = {
      {0x000000, 0x000000, 0xFFFFFF},  // black on black: white
      {0xFFFFFF, 0x000000, 0x000000},
      {0x000000, 0xFFFFFF, 0x000000},  // a white letter stays black
      {0x123456, 0x000000, 0xEDCBA9},  // a disc over black: its complement
      {0x0F0F0F, 0xF000F0, 0x00F000},  // bit by bit: ~(0xFF0FFF)
  };
  for (const Case& c : cases) {
    filledImage(1, 3, 3, c.image);
    filledImage(2, 3, 3, c.target);
    BeginDrawing(ImageTarget(2));
    SetDrawingMode(kInvertDestination);
    DrawImageScaled(ImageHandle(1), 0, 0, 3, 3);
    EXPECT_EQ(targetAt(1, 1), c.expected) << std::hex << c.image << " over " << c.target;
    EndDrawing();
    // Scaled, the same rule.
    filledImage(3, 6, 6, c.target);
    // Image 2 already holds the result of the first draw, so the scaled draw gets a newly filled
    // target. Image 1 was only read and can serve again.
    BeginDrawing(ImageTarget(3));
    SetDrawingMode(kInvertDestination);
    DrawImageScaled(ImageHandle(1), 0, 0, 6, 6);
    EXPECT_EQ(targetAt(5, 5), c.expected);
    EndDrawing();
  }
}

TEST_F(WindowTargetTest, DrawingShowsWhenItEnds) {
  OpenAppWindow(0, 0, 0, 20, 10, "");
  // Opening the window may already have shown frames, so the test counts from here.
  const std::size_t before = frames.size();
  ASSERT_NE(BeginDrawing(WindowTarget(0)), 0);
  FillBox(0, 0, 5, 5, kGreen);
  EXPECT_EQ(frames.size(), before) << "nothing shows while drawing";
  EndDrawing();
  ASSERT_EQ(frames.size(), before + 1);
  EXPECT_EQ(lastAt(4, 4), kGreen);
  EXPECT_EQ(lastAt(5, 5), kWhite) << "the default background";
  EXPECT_EQ(WindowTarget(3), 0);
}

TEST_F(WindowTargetTest, BackgroundAppliesAtOnce) {
  OpenAppWindow(0, 0, 0, 20, 10, "");
  SetWindowBackground(0, 0);
  // Guards lastAt, which cannot read from an empty list.
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(lastAt(19, 9), 0);
  SetWindowBackground(0, -1);
  EXPECT_EQ(lastAt(0, 0), kWhite) << "-1: the system default";
}

// A screen over the whole client area is shown straight from its back buffer; drawing
// into the window afterwards starts from what the screen showed, not from stale pixels.
TEST_F(WindowTargetTest, AScreenShownStraightLeavesNoStaleClientArea) {
  const Handle w = OpenAppWindow(0, 0, 0, 20, 10, "");
  ASSERT_TRUE(OpenScreenInWindow(w, 0, 0, 20, 10, 0, 0, 0));
  ClearFrame(kBlue);
  PresentFrame(0);
  EXPECT_EQ(lastAt(10, 5), kBlue);
  BeginDrawing(WindowTarget(0));
  PlotPixel(0, 0, kGreen);
  EndDrawing();
  EXPECT_EQ(lastAt(0, 0), kGreen);
  EXPECT_EQ(lastAt(10, 5), kBlue) << "the screen's picture stays around the new pixel";
}

// A client area's pixels are written only when something first needs them, and then hold
// its background wherever it is read: beside a screen over part of it, and copied out
// through its device context.
TEST_F(WindowTargetTest, AClientAreaFirstReadAnywhereIsItsBackground) {
  const Handle w = OpenAppWindow(0, 0, 0, 20, 10, "");
  // The screen covers columns 5..14, so columns 4 and 15 are the nearest ones that belong to the
  // window itself.
  ASSERT_TRUE(OpenScreenInWindow(w, 5, 0, 10, 10, 0, 0, 0));
  ClearFrame(kBlue);
  PresentFrame(0);
  EXPECT_EQ(lastAt(4, 5), kWhite) << "left of the screen: the default background";
  EXPECT_EQ(lastAt(5, 5), kBlue);
  EXPECT_EQ(lastAt(15, 9), kWhite);

  // Nothing is drawn into this second window, so the BitBlt below is the first thing here to read
  // its pixels.
  const Handle other = OpenAppWindow(1, 0, 0, 8, 8, "");
  ASSERT_NE(MakeImage(0, 8, 8), 0);
  const HDC image = BeginDrawing(ImageTarget(0));
  ASSERT_EQ(BitBlt(image, 0, 0, 8, 8, GetDC(other), 0, 0, SRCCOPY), 1);
  EXPECT_EQ(targetAt(0, 0), kWhite);
  EXPECT_EQ(targetAt(7, 7), kWhite);
  EndDrawing();
}

TEST_F(ImageViewsTest, AViewOfSizeZeroTakesItsImagesSizeAndShowsAtOnce) {
  const Handle w = OpenAppWindow(0, 0, 0, 30, 20, "");
  filledImage(0, 10, 5, kRed);
  ASSERT_NE(BeginGadgetList(w), 0);
  // The view goes into the window whose gadget list was begun last. With the image's 10 x 5 it
  // covers columns 2..11 and rows 3..7; the checks below sit on both sides of those edges.
  ASSERT_NE(MakeImageView(0, 2, 3, 0, 0, ImageHandle(0)), 0);
  EXPECT_EQ(lastAt(2, 3), kRed);
  EXPECT_EQ(lastAt(11, 7), kRed);
  EXPECT_EQ(lastAt(12, 7), kWhite) << "right of the view: the window's own pixels";
  EXPECT_EQ(lastAt(11, 8), kWhite);
  EXPECT_EQ(lastAt(1, 3), kWhite);
}

TEST_F(ImageViewsTest, AViewRefersToItsImageAndRepaintsWhenItIsSetAgain) {
  const Handle w = OpenAppWindow(0, 0, 0, 30, 20, "");
  filledImage(0, 30, 20, kRed);
  BeginGadgetList(w);
  MakeImageView(0, 0, 0, 30, 20, ImageHandle(0));
  const std::size_t before = frames.size();
  BeginDrawing(ImageTarget(0));
  FillBox(0, 0, 4, 4, kGreen);
  EndDrawing();
  EXPECT_EQ(frames.size(), before) << "drawing on the image shows at the next paint";
  // Setting the same handle again is not skipped as a change to nothing: it causes exactly one new
  // frame.
  SetImageViewImage(0, ImageHandle(0));
  ASSERT_EQ(frames.size(), before + 1);
  EXPECT_EQ(lastAt(3, 3), kGreen) << "the image's current content, not a copy from before";
  EXPECT_EQ(lastAt(4, 4), kRed);
  filledImage(1, 30, 20, kBlue);
  SetImageViewImage(0, ImageHandle(1));
  EXPECT_EQ(lastAt(3, 3), kBlue);
}

TEST_F(ImageViewsTest, ALargeViewShowsTheTopLeftOfItsImage) {
  const Handle w = OpenAppWindow(0, 0, 0, 10, 10, "");
  filledImage(0, 20, 20, kRed);
  BeginDrawing(ImageTarget(0));
  PlotPixel(9, 9, kGreen);
  PlotPixel(10, 10, kBlue);
  EndDrawing();
  BeginGadgetList(w);
  // The view takes the image's 20 x 20, yet the frame stays 10 wide. Pixel (9, 9) is the last one
  // visible and the blue one at (10, 10) is cut off.
  MakeImageView(0, 0, 0, 0, 0, ImageHandle(0));
  ASSERT_EQ(frames.back().width, 10);
  EXPECT_EQ(lastAt(9, 9), kGreen);
  EXPECT_EQ(lastAt(0, 0), kRed);
}

TEST_F(ImageViewsTest, TheClientAreaIsItsOwnPixelsWithTheViewsOver) {
  const Handle w = OpenAppWindow(0, 0, 0, 20, 10, "");
  filledImage(0, 5, 5, kRed);
  BeginGadgetList(w);
  MakeImageView(0, 0, 0, 5, 5, ImageHandle(0));
  BeginDrawing(WindowTarget(0));
  FillBox(0, 0, 20, 10, kGreen);
  EndDrawing();
  EXPECT_EQ(lastAt(4, 4), kRed) << "the view stays over what is drawn into the window";
  EXPECT_EQ(lastAt(5, 5), kGreen);
  // A new background also replaces what was drawn before: the green at (5, 5) turns blue.
  SetWindowBackground(0, kBlue);
  EXPECT_EQ(lastAt(4, 4), kRed);
  EXPECT_EQ(lastAt(5, 5), kBlue);
  DropImage(0);
  // Image 0 was just dropped, so ImageHandle(0) is 0 here and the view is left without an image.
  SetImageViewImage(0, ImageHandle(0));
  EXPECT_EQ(lastAt(4, 4), kBlue) << "a view without an image shows the window behind";
}

// One view of an image of the window's size over all of it shows the image as it stands;
// the window's own pixels beneath are kept, never painted over, for when it stops covering.
TEST_F(ImageViewsTest, AViewOverTheWholeWindowShowsItsImageAndKeepsTheOwnPixelsBeneath) {
  const Handle w = OpenAppWindow(0, 0, 0, 20, 10, "");
  filledImage(0, 20, 10, kRed);
  BeginDrawing(ImageTarget(0));
  PlotPixel(19, 9, kGreen);
  EndDrawing();
  BeginGadgetList(w);
  MakeImageView(0, 0, 0, 20, 10, ImageHandle(0));
  ASSERT_EQ(frames.back().width, 20);
  EXPECT_EQ(lastAt(19, 9), kGreen);
  BeginDrawing(WindowTarget(0));
  // Fills columns 10..19 beneath the view. Nothing of it shows yet; the last checks of this test
  // look for it.
  FillBox(10, 0, 10, 10, kBlue);
  EndDrawing();
  EXPECT_EQ(lastAt(15, 5), kRed) << "the view stays over what is drawn into the window";
  BeginDrawing(ImageTarget(0));
  PlotPixel(0, 0, kGreen);
  EndDrawing();
  SetImageViewImage(0, ImageHandle(0));
  EXPECT_EQ(lastAt(0, 0), kGreen) << "the image's current content";

  filledImage(1, 5, 5, kBlue);
  // The second view lies over the first one's top-left corner, so one covering view no longer
  // accounts for the whole window.
  MakeImageView(1, 0, 0, 5, 5, ImageHandle(1));
  EXPECT_EQ(lastAt(4, 4), kBlue) << "two views: composed again";
  EXPECT_EQ(lastAt(19, 9), kGreen);

  DropImage(0);
  // With view 0 empty, three layers can be told apart: view 1 at (4, 4), the earlier fill at (15,
  // 5), and the background at (6, 6), which neither of them reaches.
  SetImageViewImage(0, ImageHandle(0));
  EXPECT_EQ(lastAt(4, 4), kBlue);
  EXPECT_EQ(lastAt(15, 5), kBlue) << "what was drawn into the window beneath the view";
  EXPECT_EQ(lastAt(6, 6), kWhite) << "the window's background, where nothing was drawn";
}

TEST_F(ImageViewsTest, AScreenInAWindowWithViewsIsComposedToo) {
  const Handle w = OpenAppWindow(0, 0, 0, 20, 10, "");
  // The screen fills the client area, but the view must still appear over it, so the back buffer
  // alone is not the right picture.
  ASSERT_TRUE(OpenScreenInWindow(w, 0, 0, 20, 10, 0, 0, 0));
  filledImage(0, 5, 5, kRed);
  BeginGadgetList(w);
  MakeImageView(0, 0, 0, 5, 5, ImageHandle(0));
  ClearFrame(kBlue);
  PresentFrame(0);
  EXPECT_EQ(lastAt(4, 4), kRed);
  EXPECT_EQ(lastAt(5, 5), kBlue);
}

TEST_F(ImageViewsTest, ViewsNeedAGadgetListOfAnOpenWindow) {
  filledImage(0, 5, 5, kRed);
  // The image exists already, so the missing gadget list is what makes this fail.
  EXPECT_EQ(MakeImageView(0, 0, 0, 5, 5, ImageHandle(0)), 0);
  EXPECT_EQ(BeginGadgetList(12345), 0);
  const Handle w = OpenAppWindow(0, 0, 0, 20, 10, "");
  BeginGadgetList(w);
  EXPECT_EQ(MakeImageView(0, 0, 0, -1, 5, ImageHandle(0)), 0);
  const int made = MakeImageView(-1, 0, 0, 5, 5, ImageHandle(0));
  EXPECT_GT(made, 0);
  SetImageViewImage(999, ImageHandle(0));  // no such view: nothing
}

TEST_F(ImageViewsTest, FailingOperationsFail) {
  qj::HeadlessOptions options;
  options.failingOperations = {qj::FailingOperation::MakeImage, qj::FailingOperation::MakeImageView};
  // The failing operations are part of the device's options, so the run has to be restarted to
  // apply them.
  startRecording(std::move(options));
  EXPECT_EQ(MakeImage(0, 5, 5), 0);
  const Handle w = OpenAppWindow(0, 0, 0, 20, 10, "");
  BeginGadgetList(w);
  EXPECT_EQ(MakeImageView(0, 0, 0, 5, 5, 0), 0);
}
