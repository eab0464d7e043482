// Keyboard snapshots by scan code (key position, whatever the layout).
#include <array>

#include "core/runtime_state.h"
#include "device/device.h"
#include "graphics/graphics_state.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

namespace {

// The last snapshot, and the keys KeyReleasedNow has seen down in one.
struct KeyboardState final : AreaState {
  static constexpr Area kArea = Area::Input;
  std::array<bool, 256> snapshot{};
  std::array<bool, 256> seenDown{};
};

KeyboardState& keyboard() { return runtime().area<KeyboardState>(); }

}  // namespace

int InitKeyboardInput() { return operationFails(FailingOperation::InitKeyboardInput) ? 0 : 1; }
int InitMouseInput() { return operationFails(FailingOperation::InitMouseInput) ? 0 : 1; }

void PollKeyboard() {
  const GraphicsState& g = graphics();
  KeyboardState& k = keyboard();
  DisplayDevice& d = display();
  d.pumpInput();
  // A full screen's pending window events are handled here as in PresentFrame, for the
  // programs that show frames without presenting: a close request ends the program.
  if (g.screen.open && g.screen.fullScreen)
    for (int e; (e = d.nextEvent(false).code) != kEventNone;)
      if (e == kEventClose) endProgram(0);
  // Keys read up while a full screen is in the background.
  const bool background = g.screen.open && g.screen.fullScreen && !d.windowHasFocus(g.screen.deviceWindow);
  // A key pressed and released since the last snapshot counts as held in this one.
  d.takeScanCodeSnapshot(k.snapshot);
  if (background) k.snapshot.fill(false);
}

int KeyHeld(int scanCode) {
  const KeyboardState& k = keyboard();
  if (scanCode == -1) {
    for (bool down : k.snapshot)
      if (down) return 1;
    return 0;
  }
  return scanCode > 0 && scanCode < 256 && k.snapshot[scanCode];
}

int KeyReleasedNow(int scanCode) {
  KeyboardState& k = keyboard();
  if (scanCode <= 0 || scanCode >= 256) return 0;
  if (k.snapshot[scanCode]) {
    k.seenDown[scanCode] = true;
    return 0;
  }
  if (!k.seenDown[scanCode]) return 0;
  k.seenDown[scanCode] = false;
  return 1;
}

std::string TypedText() {
  display().pumpInput();
  return display().takeReleasedText();
}
