#include "device/posix/posix_clock.h"

#include <sched.h>
#include <sys/resource.h>
#include <time.h>

#include <cerrno>
#include <chrono>

#include "device/posix/close_signals.h"

namespace qj {

namespace {

// Niceness of the high priority class; an ordinary user may not go below 0.
constexpr int kHighPriorityNice = -10;

}  // namespace

std::uint64_t PosixClock::nowMicros() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now().time_since_epoch()).count());
}

std::uint32_t PosixClock::tickCount() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}

// A close signal cuts a sleep short and ends the program.
void PosixClock::sleepMicros(std::uint64_t micros) {
  if (!sleepUnlessSignalled(micros)) endIfCloseSignalled();
}

void PosixClock::yieldSlice() { sched_yield(); }

bool PosixClock::raiseProcessPriority() {
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, 0);
  if (errno == 0 && current <= kHighPriorityNice) return true;
  return setpriority(PRIO_PROCESS, 0, kHighPriorityNice) == 0;
}

}  // namespace qj
