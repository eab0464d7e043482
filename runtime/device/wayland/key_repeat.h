// A held key's repeats, made by the client on Wayland as the X server makes them by
// itself: the compositor says the rate and the delay (wl_keyboard.repeat_info), and the
// last key pressed that repeats goes on repeating after the delay, at the rate, until it
// is released or the focus goes. A key that does not repeat (Shift) leaves the repeat of
// the key held before it going.
#pragma once

#include <cstdint>

namespace qj {

class KeyRepeat {
 public:
  // `perSecond` repeats a second (0 or less: keys do not repeat), the first `delayMillis`
  // after the press. Said again, the rate holds from the next repeat on, the delay from
  // the next press.
  void setRate(int perSecond, int delayMillis);
  // A key that repeats went down at `nowMicros`: it is the one that repeats now.
  void pressed(std::uint32_t key, std::uint64_t nowMicros);
  // A key went up: its repeats end (another key's go on).
  void released(std::uint32_t key);
  // The focus went: no key repeats.
  void stop() { held_ = false; }

  std::uint32_t key() const { return key_; }
  // The repeats that fell due by `nowMicros` and were not yet taken. A program that did not
  // look for longer than a second gets one second's repeats: the rest are dropped.
  int takeDue(std::uint64_t nowMicros);
  // Microseconds from `nowMicros` to the next repeat (0 when one is due); -1 for none.
  std::int64_t microsToNext(std::uint64_t nowMicros) const;

 private:
  int perSecond_ = 25;  // what an X server does unless told otherwise
  std::uint64_t delayMicros_ = 600'000;
  bool held_ = false;
  std::uint32_t key_ = 0;
  std::uint64_t next_ = 0;  // when the next repeat falls due
  std::uint64_t periodMicros() const { return 1'000'000 / static_cast<std::uint64_t>(perSecond_); }
};

}  // namespace qj
