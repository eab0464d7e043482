// Deadline pacing, for a display whose retrace a program cannot wait for (a window
// system's shared image): each present that asks for the retrace keeps to the refresh
// rate by deadlines. The next deadline is the last one plus the period, so that the
// present's own cost does not add to the period; more than a period late (a slow frame,
// a pause) starts again from now rather than rushing to catch up.
#pragma once

#include <cstdint>

namespace qj {

class DeadlinePacer {
 public:
  // How long to wait at `nowMicros` before the next present of a display refreshing
  // `hz` times a second (0 or less: 60); the wait's end is the deadline kept.
  std::uint64_t waitBefore(std::uint64_t nowMicros, int hz);

 private:
  std::uint64_t due_ = 0;  // the deadline of the next paced present; 0 before the first
};

}  // namespace qj
