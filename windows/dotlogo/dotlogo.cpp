// dotlogo: a zigzag logo of 20 x 20 dots (lit red, unlit dark blue, on black), drawn once
// into an off-screen image and shown by a picture control in a small fixed window.
// Keys: none; closing the window ends it.
#include <cstdint>

#include <quickjolt/quickjolt.h>

namespace {

constexpr int kGridSize = 20;
constexpr int kDotSpacing = 20;  // dot (r, c) is centred at (20c, 20r), r and c from 1
constexpr int kDotRadius = 5;
constexpr int kClientSize = 410;
constexpr int kImageSize = 820;
constexpr unsigned kWindowFlags = 0xC80001;  // caption and close box, centred

// The logo, read byte by byte in row order: 1 a lit dot, anything else unlit.
constexpr std::int8_t kLogo[kGridSize * kGridSize] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0,
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0,
    0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0,
};

}  // namespace

int dotlogoMain() {
  const int lit = MakeColour(255, 0, 0);
  const int unlit = MakeColour(0, 0, 60);
  int readPosition = 0;

  OpenAppWindow(0, 0, 0, kClientSize, kClientSize, "Quick Jolt", kWindowFlags);
  SetWindowBackground(0, 0);

  MakeImage(0, kImageSize, kImageSize);
  BeginDrawing(ImageTarget(0));
  int y = kDotSpacing;
  for (int row = 0; row < kGridSize; ++row) {
    for (int x = kDotSpacing; x <= kGridSize * kDotSpacing; x += kDotSpacing) {
      const std::int8_t cell = kLogo[readPosition++];
      FillCircle(x, y, kDotRadius, cell == 1 ? lit : unlit);
    }
    y += kDotSpacing;
  }
  EndDrawing();

  // A view of size 0 takes the image's own 820 x 820; the client area shows its
  // top-left quarter, which holds the whole grid.
  BeginGadgetList(WindowHandle(0));
  MakeImageView(0, 0, 0, 0, 0, ImageHandle(0));

  while (AwaitWindowEvent() != CloseRequested) {
  }
  return 0;
}
