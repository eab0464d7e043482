// The full screen's front and back surfaces blitted between directly: nearest-pixel
// stretching, a front blit as a shown frame, failures that change nothing, the screen in
// the background, and the end of a program whose screen is not open.
#include <memory>
#include <optional>
#include <vector>

#include "core/runtime_state.h"
#include "fullscreen_support.h"
#include "quickjolt/quickjolt.h"

namespace {

using namespace fullscreen;

constexpr int kWidth = 8, kHeight = 6;

class DirectSurfacesTest : public ::testing::Test {
 protected:
  void TearDown() override { stop(); }

  // An 8 x 6 full screen whose back pixel (x, y) is red 16x, green 16y, blue 128.
  void start(int depth = 32, const std::string& script = "") {
    stop();
    shown.clear();
    qj::HeadlessOptions options = optionsWith(script);
    options.onFrame = [this](const qj::Frame& f) {
      shown.push_back(f.pixels ? std::optional<qj::Surface>(*f.pixels) : std::nullopt);
    };
    headless = std::make_unique<qj::HeadlessDevice>(std::move(options));
    run = std::make_unique<qj::RunScope>(headless->roles(), 1);
    ASSERT_EQ(OpenFullScreen(kWidth, kHeight, depth, "t"), 1);
    BeginDrawing(ScreenTarget());
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) PlotPixel(x, y, rgb(16 * x, 16 * y, 128));
    EndDrawing();
    front = ScreenFrontSurface();
    back = ScreenBackSurface();
  }
  void stop() {
    run.reset();
    headless.reset();
  }
  qj::Surface& frontPixels() { return qj::frontBuffer(qj::graphics().screen).pixels; }
  qj::Surface& backPixels() { return qj::graphics().screen.back(); }

  // Which back pixel each pixel of `s` shows, as "xy" per pixel ("--" for one that shows
  // none), rows joined by '|'.
  static std::string sourcesOf(const qj::Surface& s) {
    std::string out;
    for (int y = 0; y < s.height; ++y) {
      if (y) out += '|';
      for (int x = 0; x < s.width; ++x) {
        std::string source = "--";
        for (int sy = 0; sy < kHeight; ++sy)
          for (int sx = 0; sx < kWidth; ++sx)
            if (s.pixelAt(x, y) == s.pixelOf(rgb(16 * sx, 16 * sy, 128))) source = {char('0' + sx), char('0' + sy)};
        out += source;
      }
    }
    return out;
  }

  std::unique_ptr<qj::HeadlessDevice> headless;
  std::unique_ptr<qj::RunScope> run;
  IDirectDrawSurface7* front = nullptr;
  IDirectDrawSurface7* back = nullptr;
  std::vector<std::optional<qj::Surface>> shown;  // every frame, nullopt for one without a picture
};

const DDBLTFX kNoEffects = [] {
  DDBLTFX fx{};
  fx.dwSize = sizeof(DDBLTFX);
  return fx;
}();

}  // namespace

TEST_F(DirectSurfacesTest, StretchesTheSourceRectangleOverTheDestinationByTheNearestPixel) {
  const std::string identity = "0010203040506070|0111213141516171|0212223242526272|"
                               "0313233343536373|0414243444546474|0515253545556575";
  const struct {
    std::optional<RECT> to, from;
    std::string sources;
  } cases[] = {
      {std::nullopt, std::nullopt, identity},
      // 2 x 3 over 8 x 6: each column four times, each row twice.
      {std::nullopt, RECT{2, 1, 4, 4},
       "2121212131313131|2121212131313131|2222222232323232|2222222232323232|"
       "2323232333333333|2323232333333333"},
      // 4 x 1 over 8 x 2: each pixel twice across and down.
      {RECT{0, 0, 8, 2}, RECT{2, 3, 6, 4},
       "2323333343435353|2323333343435353|----------------|----------------|"
       "----------------|----------------"},
      // 3 columns over 7: the centres of the 7 fall on 0, 0, 1, 1, 1, 2, 2.
      {RECT{1, 2, 8, 3}, RECT{0, 0, 3, 1},
       "----------------|----------------|--00001010102020|----------------|"
       "----------------|----------------"},
      // Halved: every second pixel, from the centre of each pair.
      {RECT{0, 0, 4, 3}, std::nullopt,
       "11315171--------|13335373--------|15355575--------|----------------|"
       "----------------|----------------"},
      // One pixel over the whole surface.
      {std::nullopt, RECT{5, 4, 6, 5},
       "5454545454545454|5454545454545454|5454545454545454|5454545454545454|"
       "5454545454545454|5454545454545454"},
      // The last pixel of each side is inside (right and bottom are exclusive).
      {RECT{7, 5, 8, 6}, RECT{7, 5, 8, 6},
       "----------------|----------------|----------------|----------------|"
       "----------------|--------------75"},
  };
  for (int depth : {32, 16}) {
    for (const auto& c : cases) {
      start(depth);
      const RECT* to = c.to ? &*c.to : nullptr;
      const RECT* from = c.from ? &*c.from : nullptr;
      EXPECT_EQ(front->Blt(to, back, from, DDBLT_WAIT, &kNoEffects), DD_OK);
      ASSERT_EQ(shown.size(), 1u) << "a front blit is one shown frame";
      ASSERT_TRUE(shown[0]);
      EXPECT_EQ(sourcesOf(*shown[0]), c.sources) << depth << " bits";
      EXPECT_EQ(sourcesOf(backPixels()), identity) << "the source stays as it was";
    }
  }
}

// The whole front stretched from the back (which a display may show without the front
// holding it), then a corner blitted over it: the corner lands on the stretch, and the
// front read as a source is that picture too.
TEST_F(DirectSurfacesTest, AFrontStretchedWholeStaysUnderLaterBlitsAndReadsAsItShows) {
  const std::string patched = "0010212131313131|0111212131313131|2222222232323232|2222222232323232|"
                              "2323232333333333|2323232333333333";
  for (int depth : {32, 16}) {
    start(depth);
    const RECT part{2, 1, 4, 4}, corner{0, 0, 2, 2};
    ASSERT_EQ(front->Blt(nullptr, back, &part, DDBLT_WAIT, &kNoEffects), DD_OK);
    ASSERT_EQ(front->Blt(&corner, back, &corner, DDBLT_WAIT, &kNoEffects), DD_OK);
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_TRUE(shown[1]);
    EXPECT_EQ(sourcesOf(*shown[1]), patched) << depth << " bits";
    ASSERT_EQ(front->Blt(nullptr, back, &part, DDBLT_WAIT, &kNoEffects), DD_OK);
    ASSERT_EQ(back->Blt(nullptr, front, nullptr, DDBLT_WAIT, &kNoEffects), DD_OK);
    EXPECT_EQ(sourcesOf(backPixels()), sourcesOf(*shown[2])) << depth << " bits";
    EXPECT_EQ(sourcesOf(frontPixels()), sourcesOf(*shown[2])) << depth << " bits";
  }
}

TEST_F(DirectSurfacesTest, ABlitOntoTheBackShowsNothingAndMayOverlapItsSource) {
  start();
  // One surface, overlapping rectangles: the source is read as it was before the blit.
  const RECT from{0, 0, 4, 3}, to{1, 1, 5, 4};
  EXPECT_EQ(back->Blt(&to, back, &from, 0, nullptr), DD_OK);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(sourcesOf(backPixels()),
            "0010203040506070|0100102030516171|0201112131526272|0302122232536373|"
            "0414243444546474|0515253545556575");
  // And the front can be a source: what it shows comes back.
  EXPECT_EQ(front->Blt(nullptr, back, nullptr, DDBLT_WAIT, &kNoEffects), DD_OK);
  const std::string frontSources = sourcesOf(frontPixels());
  start();
  EXPECT_EQ(front->Blt(nullptr, back, nullptr, DDBLT_WAIT, &kNoEffects), DD_OK);
  EXPECT_EQ(back->Blt(nullptr, front, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(sourcesOf(backPixels()), sourcesOf(frontPixels()));
  EXPECT_NE(frontSources, sourcesOf(frontPixels()));
}

TEST_F(DirectSurfacesTest, AFailedBlitLeavesTheDestinationAsItWasAndShowsNothing) {
  const RECT whole{0, 0, kWidth, kHeight};
  const struct {
    const char* what;
    RECT to, from;
    bool source;
    DWORD flags;
    DWORD effectsSize;
    HRESULT result;
  } cases[] = {
      {"empty destination", {2, 2, 2, 4}, whole, true, DDBLT_WAIT, 100, DDERR_INVALIDRECT},
      {"inverted source", whole, {4, 0, 2, 3}, true, DDBLT_WAIT, 100, DDERR_INVALIDRECT},
      {"source past the right edge", whole, {1, 0, kWidth + 1, 3}, true, DDBLT_WAIT, 100, DDERR_INVALIDRECT},
      {"destination past the bottom", {0, 1, 4, kHeight + 1}, whole, true, DDBLT_WAIT, 100, DDERR_INVALIDRECT},
      {"negative left", {-1, 0, 4, 4}, whole, true, DDBLT_WAIT, 100, DDERR_INVALIDRECT},
      {"no source", whole, whole, false, DDBLT_WAIT, 100, DDERR_INVALIDPARAMS},
      {"an effect asked for", whole, whole, true, DDBLT_WAIT | 0x800, 100, DDERR_UNSUPPORTED},
      {"a record of another size", whole, whole, true, DDBLT_WAIT, 96, DDERR_INVALIDPARAMS},
  };
  for (const auto& c : cases) {
    start();
    const RECT corner{0, 0, 1, 1};
    ASSERT_EQ(front->Blt(nullptr, back, &corner, DDBLT_WAIT, &kNoEffects), DD_OK);
    const std::string before = sourcesOf(frontPixels());
    DDBLTFX effects = kNoEffects;
    effects.dwSize = c.effectsSize;
    EXPECT_EQ(front->Blt(&c.to, c.source ? back : nullptr, &c.from, c.flags, &effects), c.result) << c.what;
    EXPECT_EQ(sourcesOf(frontPixels()), before) << c.what;
    EXPECT_EQ(shown.size(), 1u) << c.what << ": only the first blit is a frame";
  }
}

TEST_F(DirectSurfacesTest, PresentsShowThroughTheFrontSurface) {
  start();
  const std::string presented = sourcesOf(backPixels());
  PresentFrame(0);
  ClearFrame(rgb(0, 0, 128));  // reads as back pixel "00"
  const RECT to{0, 0, 2, 1}, from{0, 0, 1, 1};
  ASSERT_EQ(front->Blt(&to, back, &from, DDBLT_WAIT, &kNoEffects), DD_OK);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(sourcesOf(*shown[1]), "0000" + presented.substr(4)) << "what the present showed stays beside the blit";
}

TEST_F(DirectSurfacesTest, InTheBackgroundBlitsShowNothingAndThePixelsAreKept) {
  start();
  ASSERT_EQ(front->Blt(nullptr, back, nullptr, DDBLT_WAIT, &kNoEffects), DD_OK);
  const std::string shownBefore = sourcesOf(frontPixels());
  const std::string backBefore = sourcesOf(backPixels());

  headless->setWindowFocus(qj::graphics().screen.deviceWindow, false);
  const RECT corner{0, 0, 1, 1};
  EXPECT_EQ(front->Blt(nullptr, back, &corner, DDBLT_WAIT, &kNoEffects), DDERR_SURFACELOST);
  EXPECT_EQ(back->Blt(nullptr, back, &corner, DDBLT_WAIT, &kNoEffects), DDERR_SURFACELOST);
  EXPECT_EQ(sourcesOf(frontPixels()), shownBefore);
  EXPECT_EQ(sourcesOf(backPixels()), backBefore);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_FALSE(shown[1]) << "the front blit in the background is a frame without a picture";

  headless->setWindowFocus(qj::graphics().screen.deviceWindow, true);
  const RECT topLeft{0, 0, 2, 1};
  EXPECT_EQ(front->Blt(&topLeft, back, &corner, DDBLT_WAIT, &kNoEffects), DD_OK);
  ASSERT_EQ(shown.size(), 3u);
  ASSERT_TRUE(shown[2]);
  EXPECT_EQ(sourcesOf(*shown[2]), "0000" + shownBefore.substr(4)) << "the kept pixels show again";
}

TEST_F(DirectSurfacesTest, WithoutAScreenBlitsFailAndAFrontBlitEndsTheProgram) {
  start();
  LeaveFullScreen();
  EXPECT_EQ(ScreenTarget(), 0);
  EXPECT_EQ(back->Blt(nullptr, back, nullptr, DDBLT_WAIT, &kNoEffects), DDERR_SURFACELOST);
  try {
    front->Blt(nullptr, back, nullptr, DDBLT_WAIT, &kNoEffects);
    FAIL() << "a front blit without a screen went on";
  } catch (const qj::ProgramEnded& ended) {
    EXPECT_EQ(ended.code, 0);
    EXPECT_FALSE(ended.stopped);
  }
  EXPECT_TRUE(shown.empty());
  // The screen can be opened again, black, and the same objects blit on it.
  ASSERT_EQ(OpenFullScreen(4, 4, 32, "again"), 1);
  EXPECT_EQ(ScreenFrontSurface(), front);
  EXPECT_EQ(front->Blt(nullptr, back, nullptr, DDBLT_WAIT, &kNoEffects), DD_OK);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(colourAt(*shown[0], 3, 3), 0);
}

TEST_F(DirectSurfacesTest, PollKeyboardEndsTheProgramOnACloseRequest) {
  start(32, "1 close\n");
  try {
    PollKeyboard();
    FAIL() << "the close request was not handled";
  } catch (const qj::ProgramEnded& ended) {
    EXPECT_EQ(ended.code, 0);
    EXPECT_FALSE(ended.stopped);
  }
}
