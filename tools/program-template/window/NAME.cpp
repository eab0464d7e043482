// @NAME@: a yellow disc bouncing round a 640 x 480 window on dark blue.
// Escape or the window's close box quits.
#include <quickjolt/quickjolt.h>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kRadius = 40;

}  // namespace

int @NAME@Main() {
  InitKeyboardInput();
  const Handle window = OpenAppWindow(0, 0, 0, kWidth, kHeight, "@TITLE@", kWindowDefault);
  if (!window || !OpenScreenInWindow(window, 0, 0, kWidth, kHeight, 0, 0, 0)) return 0;
  int discX = kWidth / 2, discY = kHeight / 2;
  int stepX = 3, stepY = 2;

  for (;;) {
    // Every pending window event is taken before a frame is drawn.
    const int event = NextWindowEvent();
    if (event == CloseRequested) return 0;
    if (event != 0) continue;
    PollKeyboard();
    if (KeyHeld(kScanEscape)) return 0;
    discX += stepX;
    discY += stepY;
    if (discX < kRadius || discX > kWidth - kRadius) stepX = -stepX;
    if (discY < kRadius || discY > kHeight - kRadius) stepY = -stepY;

    ClearFrame(MakeColour(0, 0, 64));
    BeginDrawing(ScreenTarget());
    FillCircle(discX, discY, kRadius, MakeColour(255, 200, 0));
    EndDrawing();
    PresentFrame();
  }
}
