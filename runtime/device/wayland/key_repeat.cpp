/*
 * Keeps one held key and the time its next repeat falls due. Taking repeats moves that time on by
 * whole periods, so the beat stays even however late the caller looks.
 */
#include "device/wayland/key_repeat.h"

#include <algorithm>

namespace qj {

void KeyRepeat::setRate(int perSecond, int delayMillis) {
  // The upper limit keeps the period at 1000 microseconds or more, so it is never a zero divisor.
  perSecond_ = std::clamp(perSecond, 0, 1000);
  delayMicros_ = static_cast<std::uint64_t>(std::max(delayMillis, 0)) * 1000;
  if (perSecond_ == 0) held_ = false;
}

void KeyRepeat::pressed(std::uint32_t key, std::uint64_t nowMicros) {
  held_ = perSecond_ > 0;
  key_ = key;
  next_ = nowMicros + delayMicros_;
}

void KeyRepeat::released(std::uint32_t key) {
  if (key == key_) held_ = false;
}

int KeyRepeat::takeDue(std::uint64_t nowMicros) {
  if (!held_ || nowMicros < next_) return 0;
  const std::uint64_t period = periodMicros();
  // At 25 a second the period is 40000: looking 90000 after next_ gives 90000 / 40000 + 1 = 3
  // repeats, and next_ moves on by 120000.
  const std::uint64_t due = (nowMicros - next_) / period + 1;
  next_ += due * period;
  return static_cast<int>(std::min<std::uint64_t>(due, static_cast<std::uint64_t>(perSecond_)));
}

std::int64_t KeyRepeat::microsToNext(std::uint64_t nowMicros) const {
  if (!held_) return -1;
  return nowMicros >= next_ ? 0 : static_cast<std::int64_t>(next_ - nowMicros);
}

}  // namespace qj
