// The process priority calls: a high priority class is asked of the device, which
// raises it where an ordinary user may and otherwise leaves it as it was.
#include "device/device.h"
#include "quickjolt/quickjolt.h"

namespace {
// The one process a program names is its own, by a fixed pseudo-handle.
constexpr Handle kCurrentProcess = -1;
}  // namespace

Handle GetCurrentProcess() { return kCurrentProcess; }

int SetPriorityClass(Handle process, unsigned priorityClass) {
  if (process != kCurrentProcess) return 0;
  if (priorityClass == NORMAL_PRIORITY_CLASS) return 1;
  if (priorityClass != HIGH_PRIORITY_CLASS) return 0;
  return qj::clockDevice().raiseProcessPriority() ? 1 : 0;
}
