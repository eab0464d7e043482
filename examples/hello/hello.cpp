// hello: a yellow disc rolling across a 640 x 480 full screen under a greeting.
// Escape quits. `hello --record [qjrecord's options]` records it headless instead.
#include <quickjolt/program.h>
#include <quickjolt/quickjolt.h>
#include <quickjolt/recorder.h>

#include <cstring>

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

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--record") == 0)
    return qj::recordProgram("hello", helloMain, argc - 1, argv + 1);
  return qj::runProgram("hello", helloMain);
}
