// @NAME@: a yellow disc bouncing round a 640 x 480 full screen on dark blue.
// Escape quits.
#include <quickjolt/quickjolt.h>

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kRadius = 40;

}  // namespace

int @NAME@Main() {
  InitKeyboardInput();
  if (!OpenFullScreen(kScreenWidth, kScreenHeight, 32, "@TITLE@")) return 0;
  int discX = kScreenWidth / 2, discY = kScreenHeight / 2;
  int stepX = 3, stepY = 2;

  for (;;) {
    PollKeyboard();
    if (KeyHeld(kScanEscape)) return 0;
    discX += stepX;
    discY += stepY;
    if (discX < kRadius || discX > kScreenWidth - kRadius) stepX = -stepX;
    if (discY < kRadius || discY > kScreenHeight - kRadius) stepY = -stepY;

    ClearFrame(MakeColour(0, 0, 64));
    BeginDrawing(ScreenTarget());
    FillCircle(discX, discY, kRadius, MakeColour(255, 200, 0));
    EndDrawing();
    PresentFrame();
  }
}
