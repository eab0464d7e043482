/*
 * Holds the running program's roles as one set of pointers for the whole process. The role
 * accessors dereference them unchecked, so setDevices must come first; the hook functions do
 * check, and fall back to false, 0 or nothing.
 */
#include "device/device.h"

namespace qj {

namespace {
Devices current;
bool set = false;
}  // namespace

ClockDevice& clockDevice() { return *current.clock; }
DisplayDevice& display() { return *current.display; }
ConsoleDevice& consoleDevice() { return *current.console; }
DialogDevice& dialogDevice() { return *current.dialogs; }
bool hasDevices() { return set; }

void setDevices(const Devices& roles) {
  current = roles;
  set = true;
}

void clearDevices() {
  current = Devices();
  set = false;
}

bool operationFails(FailingOperation operation) {
  return set && current.hooks && current.hooks->failsOperation(operation);
}

int screenRowPadding() { return set && current.hooks ? current.hooks->screenRowPadding() : 0; }

void notePresentHidden(int id) {
  if (set && current.hooks) current.hooks->presentHidden(id);
}

void noteConsolePause() {
  if (set && current.hooks) current.hooks->consolePause();
}

void DisplayDevice::takeScanCodeSnapshot(std::array<bool, 256>& down) {
  down[0] = false;
  for (int code = 1; code < 256; ++code) {
    // Asked for on its own line, before the ||: a held key would otherwise skip the call, and its
    // press would stay to show in a later snapshot.
    const bool pressed = takeScanCodePress(code);
    down[code] = scanCodeDown(code) || pressed;
  }
}

void endProgram(int code, bool stopped) { throw ProgramEnded{code, stopped}; }

}  // namespace qj
