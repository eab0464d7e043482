// orbitblit: a smooth gradient of three cosine ramps is painted once over the hidden back
// buffer of a 1024 x 768 screen; every frame a 256 x 192 window of it, sliding round an
// ellipse, is stretched four times over the whole visible front buffer.
// Keys: Escape quits.
#include <cmath>
#include <cstdint>

#include <quickjolt/numbers.h>
#include <quickjolt/quickjolt.h>

namespace {

constexpr int kScreenWidth = 1024, kScreenHeight = 768;
constexpr int kWindowWidth = 256, kWindowHeight = 192;
constexpr int kCentreX = kScreenWidth / 2, kCentreY = kScreenHeight / 2;
constexpr int kRadiusX = 240, kRadiusY = 192;
constexpr float kAngleStep = 0.01f;
constexpr float kFullTurn = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr int kFramePause = 16;  // ms

// A phase counter of the gradient: 0, 1, ..., 255, 255, 254, ..., 0, 0, 1, ...
struct Phase {
  std::int32_t value = 0;
  std::int32_t step = 1;
  void advance() {
    value += step;
    if (value < 0 || value > 255) {
      step = -step;
      value += step;
    }
  }
};

Phase A, B, C;
float angle;

int g(std::int32_t p);
void paintGradient();

}  // namespace

int orbitblitMain() {
  InitSpriteSystem();
  InitKeyboardInput();
  OpenFullScreen(kScreenWidth, kScreenHeight, 32, "");
  IDirectDrawSurface7* front = ScreenFrontSurface();
  IDirectDrawSurface7* back = ScreenBackSurface();
  const RECT destination{0, 0, kScreenWidth, kScreenHeight};
  RECT source{};
  DDBLTFX effects{};
  effects.dwSize = sizeof(DDBLTFX);

  paintGradient();
  angle = 0;

  for (;;) {
    PollKeyboard();
    const int left = qj::roundEven(std::cos(double(angle)) * kRadiusX + kCentreX);
    const int top = qj::roundEven(std::sin(double(angle)) * kRadiusY + kCentreY);
    source = RECT{left, top, left + kWindowWidth, top + kWindowHeight};
    front->Blt(&destination, back, &source, DDBLT_WAIT, &effects);
    angle = qj::toFloat(double(angle) + double(kAngleStep));
    if (angle >= kFullTurn) angle = 0;
    Sleep(kFramePause);
    if (KeyHeld(kScanEscape)) return 0;
  }
}

namespace {

// Pixel (x, y) gets red g(tri(x + y)), green g(tri(y)) and blue g(tri(x)): A advances
// every pixel and row, B every row, C every pixel.
void paintGradient() {
  // g of every phase, worked out once rather than three times a pixel.
  int level[256];
  for (int p = 0; p < 256; ++p) level[p] = g(p);
  A = Phase();
  B = Phase();
  C = Phase();
  BeginDrawing(ScreenTarget());
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      PlotPixel(x, y, MakeColour(level[A.value], level[B.value], level[C.value]));
      A.advance();
      C.advance();
    }
    A.advance();
    B.advance();
  }
  EndDrawing();
}

// A phase 0..255 as a colour channel: 255 at 0, 180 at 128, 2 at 255.
int g(std::int32_t p) { return qj::roundEven(255.0 * std::cos(p * double(kPi) / 512.0)); }

}  // namespace
