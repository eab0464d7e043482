// hello: a yellow disc rolling across a 640 x 480 full screen under a greeting.
// Escape quits.
#include <quickjolt/program.h>
#include <quickjolt/quickjolt.h>

int helloMain() {
  InitKeyboardInput();
  if (!OpenFullScreen(640, 480, 32, "hello")) return 0;
  for (int x = 0;; x = (x + 2) % 640) {
    PollKeyboard();
    if (KeyHeld(kScanEscape)) return 0;
    ClearFrame(MakeColour(0, 0, 64));
    BeginDrawing(ScreenTarget());
    FillCircle(x, 240, 40, MakeColour(255, 200, 0));
    DrawTextAt(20, 20, "Hello from Quickjolt", 0xFFFFFF, 0);
    EndDrawing();
    PresentFrame();
  }
}

int main() { return qj::runProgram("hello", helloMain); }
