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

void endProgram(int code, bool stopped) { throw ProgramEnded{code, stopped}; }

}  // namespace qj
