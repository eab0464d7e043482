// The clock of a program running as a process of its own on Linux: the system's
// monotonic clock, the time since boot for the tick count, real sleeps, and the
// scheduler's priority.
#pragma once

#include "device/clock_device.h"

namespace qj {

class PosixClock final : public ClockDevice {
 public:
  std::uint64_t nowMicros() override;
  std::uint32_t tickCount() override;
  void sleepMicros(std::uint64_t micros) override;
  void yieldSlice() override;
  bool raiseProcessPriority() override;
};

}  // namespace qj
