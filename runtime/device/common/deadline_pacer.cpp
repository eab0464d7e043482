/*
 * Computes each wait from the single deadline the previous call left behind; the waiting itself is
 * the caller's.
 */
#include "device/common/deadline_pacer.h"

namespace qj {

std::uint64_t DeadlinePacer::waitBefore(std::uint64_t nowMicros, int hz) {
  // Whole microseconds: 60 Hz gives 16666.
  const std::uint64_t period = 1'000'000 / static_cast<std::uint64_t>(hz > 0 ? hz : 60);
  std::uint64_t due = due_;
  std::uint64_t wait = 0;
  if (due == 0 || nowMicros > due + period) due = nowMicros;
  else if (nowMicros < due) wait = due - nowMicros;
  due_ = due + period;
  return wait;
}

}  // namespace qj
