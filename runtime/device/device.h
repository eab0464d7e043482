// The one place where the runtime meets the outside world, in roles: the clock, the
// display (windows, keys, the pointer, the desktop), the console and the dialogs, and
// the recorder's and tests' hooks, which only the headless device plays. A backend
// (device/NAME/) plays the roles it has; the run harness sets them for a run.
#pragma once

#include "device/clock_device.h"
#include "device/console_device.h"
#include "device/dialog_device.h"
#include "device/display_device.h"
#include "device/failing_operation.h"
#include "device/run_hooks.h"

namespace qj {

// The roles of one run. None is owned here; `hooks` is null on every real backend.
struct Devices {
  ClockDevice* clock = nullptr;
  DisplayDevice* display = nullptr;
  ConsoleDevice* console = nullptr;
  DialogDevice* dialogs = nullptr;
  RunHooks* hooks = nullptr;
};

// The roles of the running program; only while hasDevices().
ClockDevice& clockDevice();
DisplayDevice& display();
ConsoleDevice& consoleDevice();
DialogDevice& dialogDevice();
bool hasDevices();                     // false before a run's roles are set and after it
void setDevices(const Devices& roles);  // every role but the hooks must be there
void clearDevices();

// ---- The hooks, with what a run without them does ----
bool operationFails(FailingOperation operation);  // false without hooks
int screenRowPadding();                           // 0 without hooks
void notePresentHidden(int id);
void noteConsolePause();

// Ends the running program with exit code `code`: unwinds to the run harness.
// `stopped` marks an end the runtime chose (frame limit, no input).
[[noreturn]] void endProgram(int code, bool stopped = false);

struct ProgramEnded {
  int code;
  bool stopped;
};

}  // namespace qj
