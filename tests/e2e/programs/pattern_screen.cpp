// A full screen of 320 x 240 whose every pixel differs from its neighbours, drawn once
// and presented until Escape, for the tests of the full screen's exact nearest scaling and
// its bars: pixel (x, y) is red x % 256, green y, blue 128 + 64 * (x / 256). Only the
// end-to-end tests start it.
#include <quickjolt/program.h>
#include <quickjolt/quickjolt.h>

namespace {

constexpr int kWidth = 320, kHeight = 240;

int patternMain() {
  InitKeyboardInput();
  if (!OpenFullScreen(kWidth, kHeight, 32, "Pattern")) return 0;
  for (;;) {
    BeginDrawing(ScreenTarget());
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) FillBox(x, y, 1, 1, MakeColour(x % 256, y, 128 + 64 * (x / 256)));
    EndDrawing();
    PresentFrame(1);
    PollKeyboard();
    if (KeyHeld(kScanEscape)) return 0;
  }
}

}  // namespace

int main() { return qj::runProgram("pattern_screen", patternMain); }
