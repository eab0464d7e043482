// A window that tells on standard output, a line each, the key events it takes ("down",
// "char", "up") and the text TypedText gives ("typed TEXT"), until Escape is held or the
// window is closed. Only the end-to-end tests start it, to see held keys repeat.
#include <cstdio>

#include <quickjolt/program.h>
#include <quickjolt/quickjolt.h>

namespace {

int keyEventsMain() {
  InitKeyboardInput();
  const Handle window = OpenAppWindow(0, 0, 0, 320, 200, "Key events", 0);
  if (!window || !OpenScreenInWindow(window, 0, 0, 320, 200, 0, 0, 0)) return 1;
  ClearFrame(MakeColour(90, 20, 120));
  PresentFrame();
  for (;;) {
    for (int event; (event = NextWindowEvent()) != 0;) {
      if (event == CloseRequested) return 0;
      if (event == 0x100) std::puts("down");
      if (event == 0x102) std::puts("char");
      if (event == 0x101) std::puts("up");
    }
    PollKeyboard();
    const std::string typed = TypedText();
    if (!typed.empty()) std::printf("typed %s\n", typed.c_str());
    std::fflush(stdout);
    if (KeyHeld(kScanEscape)) return 0;
    Sleep(5);
  }
}

}  // namespace

int main() { return qj::runProgram("key_events", keyEventsMain); }
