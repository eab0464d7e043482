// tvnoise: the snow of an untuned television. Random grey pixels are painted once over the
// hidden back buffer of a 1024 x 768 screen; every frame a random 256 x 360 window of it
// is stretched over the whole visible front buffer.
// Keys: Escape blanks the screen and quits.
#include <quickjolt/quickjolt.h>

namespace {

constexpr int kScreenWidth = 1024, kScreenHeight = 768;
constexpr int kWindowWidth = 256, kWindowHeight = 360;
constexpr int kLargestLeft = kScreenWidth - kWindowWidth;   // 768
constexpr int kLargestTop = kScreenHeight - kWindowHeight;  // 408
constexpr int kGrey = 65793;  // 0x10101: v * kGrey has red, green and blue all v
constexpr int kFramePause = 16;  // ms

void paintNoise();

}  // namespace

int tvnoiseMain() {
  InitSpriteSystem();
  InitKeyboardInput();
  OpenFullScreen(kScreenWidth, kScreenHeight, 32, "TVnoise");
  IDirectDrawSurface7* front = ScreenFrontSurface();
  IDirectDrawSurface7* back = ScreenBackSurface();
  const RECT destination{0, 0, kScreenWidth, kScreenHeight};
  RECT source{};
  DDBLTFX effects{};
  effects.dwSize = sizeof(DDBLTFX);

  paintNoise();

  for (;;) {
    PollKeyboard();
    const int left = RandomUpTo(kLargestLeft);
    const int top = RandomUpTo(kLargestTop);
    source = RECT{left, top, left + kWindowWidth, top + kWindowHeight};
    front->Blt(&destination, back, &source, DDBLT_WAIT, &effects);
    Sleep(kFramePause);
    if (KeyHeld(kScanEscape)) break;
  }

  ClearFrame(0);
  PresentFrame(0);  // the black buffer becomes visible
  ClearFrame(0);
  LeaveFullScreen();
  return 0;
}

namespace {

// One random grey per pixel, drawn row by row.
void paintNoise() {
  BeginDrawing(ScreenTarget());
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const int v = RandomUpTo(255);
      PlotPixel(x, y, v * kGrey);
    }
  }
  EndDrawing();
}

}  // namespace
