// The system functions the programs call directly: pauses and the tick count.
#include "console/console_hooks.h"
#include "device/device.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

void Sleep(int milliseconds) {
  consoleWillPause();
  device().sleepMicros(static_cast<std::uint64_t>(milliseconds > 0 ? milliseconds : 0) * 1000);
}

std::uint32_t GetTickCount() { return device().tickCount(); }

short GetAsyncKeyState(int virtualKey) {
  short state = 0;
  if (consoleAnswersKey(virtualKey, state)) return state;
  Device& d = device();
  d.pumpInput();
  return d.virtualKeyDown(virtualKey) ? static_cast<short>(0x8000) : 0;
}
