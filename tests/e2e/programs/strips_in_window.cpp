// A screen in an 800 x 600 window that is never cleared: a grey background in the first
// frame, then one coloured strip more each frame, so that every frame shown depends on
// the back buffer keeping all the earlier ones. After the last strip it stops presenting
// and only takes events until Escape, so that what the window shows when uncovered is
// its last present. Only the end-to-end tests start it.
#include <quickjolt/program.h>
#include <quickjolt/quickjolt.h>

namespace {

constexpr int kWidth = 800, kHeight = 600, kStrips = 80, kStripWidth = 10;

int stripsMain() {
  InitKeyboardInput();
  const Handle window = OpenAppWindow(0, 0, 0, kWidth, kHeight, "Strips", 0);
  if (!window || !OpenScreenInWindow(window, 0, 0, kWidth, kHeight, 0, 0, 0)) return 1;
  ClearFrame(MakeColour(20, 40, 60));
  PresentFrame();
  BeginDrawing(ScreenTarget());
  for (int i = 0; i < kStrips; ++i) {
    FillBox(i * kStripWidth, 0, kStripWidth, kHeight - i * 7,
            MakeColour((i * 37) & 255, (i * 91) & 255, (i * 53 + 40) & 255));
    PresentFrame();
  }
  EndDrawing();
  for (;;) {
    PollKeyboard();
    if (KeyHeld(kScanEscape)) return 0;
    Sleep(10);
  }
}

}  // namespace

int main() { return qj::runProgram("strips_in_window", stripsMain); }
