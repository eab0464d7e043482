// A full screen that shows a message box while it is open, as zoomtitle does when a
// preparation after its screen fails: green frames, the box, then blue frames until
// Escape. Only the end-to-end tests start it.
#include <quickjolt/program.h>
#include <quickjolt/quickjolt.h>

namespace {

constexpr int kFramesBeforeTheBox = 30;

int boxOverScreenMain() {
  InitKeyboardInput();
  InitSpriteSystem();
  if (!OpenFullScreen(640, 480, 32, "Boxed")) return 0;
  for (int i = 0; i < kFramesBeforeTheBox; ++i) {
    ClearFrame(MakeColour(0, 160, 0));
    PresentFrame();
  }
  ShowMessageBox("Sprite1", "Creation fail", 0);
  for (;;) {
    ClearFrame(MakeColour(0, 0, 160));
    PresentFrame();
    PollKeyboard();
    if (KeyHeld(kScanEscape)) return 0;
  }
}

}  // namespace

int main() { return qj::runProgram("box_over_screen", boxOverScreenMain); }
