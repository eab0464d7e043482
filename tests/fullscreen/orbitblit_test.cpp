// orbitblit under the headless device: the gradient on the back buffer, every pixel of the
// magnified window its front surface shows, the orbit and its wrap, and the ways it ends.
#include <cmath>
#include <functional>
#include <set>
#include <string_view>

#include "fullscreen_support.h"
#include "quickjolt/numbers.h"

// Runs the program's main under a headless runner and judges its frames from the onFrame callback.
// The expected picture is computed, not stored: tri folds a coordinate into a phase, channel turns
// the phase into an intensity, and gradientAt joins three of them into a pixel. expectWindow
// compares a frame with an enlarged part of that gradient, while hashOf serves where it only
// matters whether frames are the same or differ. What the callbacks collect is read after
// runHeadless returns.
int orbitblitMain();

namespace {

using namespace fullscreen;

constexpr int kWidth = 1024, kHeight = 768;

// A phase counter after n advances: 0, 1, ..., 255, 255, 254, ..., 0, 0, 1, ...
int tri(int n) { return n % 512 < 256 ? n % 512 : 511 - n % 512; }
// A phase as a colour channel, with pi the 32-bit float 3.1415927.
int channel(int p) { return qj::roundEven(255.0 * std::cos(p * double(3.1415927f) / 512.0)); }
// Red follows the diagonal, green the row and blue the column. At (100, 200) the phases are
// tri(300) = 211, 200 and 100.
int gradientAt(int x, int y) { return rgb(channel(tri(x + y)), channel(tri(y)), channel(tri(x))); }

// The first fault of a frame that should show the window at (left, top), magnified 4 times.
void expectWindow(const qj::Surface& s, int left, int top, int frame) {
  // A failed ASSERT leaves this helper only, not the calling test, and keeps the loops from
  // reading a surface of another size.
  ASSERT_EQ(s.width, kWidth);
  ASSERT_EQ(s.height, kHeight);
  // Integer division gives each source pixel a 4 x 4 square, so the window is 256 x 192. With
  // (752, 384) at the top-left, screen pixel (1023, 767) shows source pixel (1007, 575).
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (colourAt(s, x, y) != gradientAt(left + x / 4, top + y / 4)) {
        ADD_FAILURE() << "frame " << frame << " pixel " << x << "," << y << " is " << colourAt(s, x, y)
                      << ", not the window at " << left << "," << top;
        // Stops at the first mismatch, since a window shifted by one could otherwise log hundreds
        // of thousands of failures.
        return;
      }
}

// Different hashes prove different bytes, but equal ones only suggest equal pictures, so the orbit
// test also checks frames 630 and 631 pixel by pixel.
std::size_t hashOf(const qj::Surface& s) {
  return std::hash<std::string_view>()(
      std::string_view(reinterpret_cast<const char*>(s.storage.data()), s.storage.size()));
}

}  // namespace

TEST(Orbitblit, PaintsTheGradientOnceAndShowsTheWindowAt752_384FirstThen752_386) {
  auto options = optionsWith("", 2);
  std::vector<std::uint64_t> times;
  options.onFrame = [&](const qj::Frame& f) {
    ASSERT_TRUE(f.pixels);
    times.push_back(f.virtualMicros);
    if (f.number == 1) {
      const qj::Surface& back = qj::graphics().screen.back();
      EXPECT_EQ(colourAt(back, 0, 0), 0xFFFFFF) << "white at the top-left";
      EXPECT_EQ(colourAt(back, 128, 0), rgb(180, 255, 180));
      EXPECT_EQ(colourAt(back, 255, 0), rgb(2, 255, 2));
      EXPECT_EQ(colourAt(back, 256, 0), rgb(2, 255, 2)) << "the phase stays at 255 for one more pixel";
      EXPECT_EQ(colourAt(back, 0, 256), rgb(2, 2, 255)) << "B steps once a row, A once more";
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          if (colourAt(back, x, y) != gradientAt(x, y)) {
            ADD_FAILURE() << "back pixel " << x << "," << y;
            return;
          }
      expectWindow(*f.pixels, 752, 384, 1);
    } else {
      expectWindow(*f.pixels, 752, 386, 2);
    }
  };
  const qj::HeadlessResult result = qj::runHeadless(orbitblitMain, std::move(options));
  EXPECT_EQ(result.frames, 2);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_EQ(times[1] - times[0], 16000u) << "a 16 ms pause between frames and no other wait";
}

TEST(Orbitblit, AFullOrbitTakes629FramesAndTheAngleWrapsToExactlyZero) {
  std::vector<std::size_t> hashes;
  auto options = optionsWith("", 631);
  options.onFrame = [&](const qj::Frame& f) {
    ASSERT_TRUE(f.pixels);
    hashes.push_back(hashOf(*f.pixels));
    if (f.number == 630) expectWindow(*f.pixels, 752, 384, 630);
    if (f.number == 631) expectWindow(*f.pixels, 752, 386, 631);
  };
  qj::runHeadless(orbitblitMain, std::move(options));
  ASSERT_EQ(hashes.size(), 631u);
  // Indexes run one behind frame numbers: these are frames 1 to 629, and the set keeps its full
  // size only if no two hashes are equal.
  EXPECT_EQ(std::set<std::size_t>(hashes.begin(), hashes.begin() + 629).size(), 629u)
      << "every frame of the orbit shows a window of its own";
  EXPECT_EQ(hashes[629], hashes[0]) << "frame 630 repeats frame 1";
}

TEST(Orbitblit, EndsWithZeroOnEscapeOnACloseRequestAndWithoutADisplay) {
  const struct {
    const char* what;
    const char* script;
    bool display;
    int frames;
  } cases[] = {
      // Escape is tested after the pause, on the snapshot taken before the blit.
      {"Escape", "5 down Escape\n", true, 5},
      {"a close request", "3 close\n", true, 2},
      {"no display", "", false, 0},
  };
  for (const auto& c : cases) {
    // The cap of 50 lies well above the expected counts, so a run that reaches it cannot pass for
    // a proper exit.
    auto options = optionsWith(c.script, 50);
    options.hasDisplay = c.display;
    const qj::HeadlessResult result = qj::runHeadless(orbitblitMain, std::move(options));
    EXPECT_EQ(result.exitCode, 0) << c.what;
    EXPECT_FALSE(result.stopped) << c.what << ": the program ended by itself";
    EXPECT_EQ(result.frames, c.frames) << c.what;
  }
}

TEST(Orbitblit, AwayFromTheScreenNothingShowsAndOnTheReturnTheOrbitGoesOn) {
  auto record = [](bool switchAway) {
    std::vector<std::size_t> hashes;  // 0 for a frame without a picture
    auto options = optionsWith("", 22);
    options.onFrame = [&](const qj::Frame& f) {
      hashes.push_back(f.pixels ? hashOf(*f.pixels) : 0);
      // The hash is already stored here, so frame 10 still counts as shown and the change is first
      // seen in frame 11.
      if (switchAway && f.number == 10) setScreenFocus(false);
      if (switchAway && f.number == 20) setScreenFocus(true);
    };
    qj::runHeadless(orbitblitMain, std::move(options));
    return hashes;
  };
  const std::vector<std::size_t> steady = record(false), interrupted = record(true);
  ASSERT_EQ(interrupted.size(), 22u);
  for (int i = 10; i < 20; ++i) EXPECT_EQ(interrupted[i], 0u) << "frame " << i + 1 << " shows nothing";
  // Matching the uninterrupted run at the same index shows that the orbit kept advancing while
  // hidden; a paused one would resume with the window of frame 11.
  EXPECT_EQ(interrupted[20], steady[20]) << "frame 21 shows its own window";
  EXPECT_EQ(interrupted[21], steady[21]);
  EXPECT_EQ(std::vector<std::size_t>(interrupted.begin(), interrupted.begin() + 10),
            std::vector<std::size_t>(steady.begin(), steady.begin() + 10));
}
