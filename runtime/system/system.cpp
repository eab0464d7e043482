// The system functions the programs call directly: pauses, the tick count, keys and the
// pointer.
#include "console/console_hooks.h"
#include "core/runtime_state.h"
#include "device/device.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

namespace {

struct SystemState final : AreaState {
  static constexpr Area kArea = Area::System;
  int cursorCount = 0;  // the display count: the pointer shows while it is not negative
};

}  // namespace

void Sleep(int milliseconds) {
  consoleWillPause();
  if (milliseconds <= 0) {
    clockDevice().yieldSlice();
    return;
  }
  clockDevice().sleepMicros(static_cast<std::uint64_t>(milliseconds) * 1000);
}

std::uint32_t GetTickCount() { return clockDevice().tickCount(); }

short GetAsyncKeyState(int virtualKey) {
  short state = 0;
  if (consoleAnswersKey(virtualKey, state)) return state;
  DisplayDevice& d = display();
  d.pumpInput();
  return d.virtualKeyDownAnywhere(virtualKey) ? static_cast<short>(0x8000) : 0;
}

int ShowCursor(int show) {
  int& count = runtime().area<SystemState>().cursorCount;
  const bool shownBefore = count >= 0;
  count += show ? 1 : -1;
  if ((count >= 0) != shownBefore) display().setCursorShown(count >= 0);
  return count;
}

int SetCursorPos(int x, int y) { return display().warpCursor(x, y) ? 1 : 0; }
