// The clock role: time, pauses and the process's share of the processor. A real clock
// reads the system's; the headless one is virtual and moves only as the program waits.
#pragma once

#include <cstdint>

namespace qj {

class ClockDevice {
 public:
  virtual ~ClockDevice() = default;
  virtual std::uint64_t nowMicros() = 0;  // monotonic
  virtual std::uint32_t tickCount() = 0;  // milliseconds since the system started
  virtual void sleepMicros(std::uint64_t micros) = 0;
  // Gives up the rest of the time slice (Sleep(0)).
  virtual void yieldSlice() = 0;
  // Raises the process's scheduling priority as far as the system allows; false when
  // refused or when the program does not run in a process of its own.
  virtual bool raiseProcessPriority() = 0;
};

}  // namespace qj
