// A full screen of 320 x 240 whose every pixel differs from its neighbours, drawn once
// and presented until Escape, for the tests of the full screen's exact nearest scaling and
// its bars: pixel (x, y) is red x % 256, green y % 256, blue (128 + 64 * (x / 256) +
// 16 * (y / 256)) % 256. With QJ_PATTERN_DESKTOP=1 it takes the desktop's own size, shown
// 1:1. Only the end-to-end tests start it.
#include <quickjolt/program.h>
#include <quickjolt/quickjolt.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWidth = 320, kHeight = 240;

int patternMain() {
  InitKeyboardInput();
  int width = kWidth, height = kHeight;
  if (const char* desktop = std::getenv("QJ_PATTERN_DESKTOP"); desktop && std::strcmp(desktop, "1") == 0) {
    if (ScanDesktops() < 1) return 0;
    width = DesktopWidth(0);
    height = DesktopHeight(0);
  }
  if (!OpenFullScreen(width, height, 32, "Pattern")) return 0;
  for (;;) {
    BeginDrawing(ScreenTarget());
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        FillBox(x, y, 1, 1, MakeColour(x % 256, y % 256, (128 + 64 * (x / 256) + 16 * (y / 256)) % 256));
    EndDrawing();
    PresentFrame(1);
    PollKeyboard();
    if (KeyHeld(kScanEscape)) return 0;
  }
}

}  // namespace

int main() { return qj::runProgram("pattern_screen", patternMain); }
