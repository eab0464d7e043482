#include "device/posix/close_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "device/device.h"

namespace qj {

namespace {

constexpr int kCloseSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t signalled = 0;
bool ending = false;  // the program is ending by a signal already
// The pipe is never read: once a byte is in it, it stays readable, so every later wait
// returns at once.
int signalPipe[2] = {-1, -1};

void noteCloseSignal(int) {
  const int saved = errno;
  signalled = 1;
  const char byte = 1;
  if (write(signalPipe[1], &byte, 1) < 0) {
    // Full already: it is readable, which is all that counts.
  }
  errno = saved;
}

}  // namespace

void catchCloseSignals() {
  if (signalPipe[0] < 0 && pipe2(signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) return;
  struct sigaction action {};
  action.sa_handler = noteCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int s : kCloseSignals) sigaction(s, &action, nullptr);
}

bool closeSignalled() { return signalled != 0; }

int closeSignalFd() { return signalPipe[0]; }

bool sleepUnlessSignalled(std::uint64_t micros) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until = Clock::now() + std::chrono::microseconds(micros);
  while (!signalled) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - Clock::now()).count();
    if (left <= 0) return true;
    const timespec wait{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
    pollfd watched{signalPipe[0], POLLIN, 0};
    ppoll(&watched, 1, &wait, nullptr);  // a signal or the time ends it (a pipe of -1 is left out)
  }
  return false;
}

void endIfCloseSignalled() {
  if (!signalled || ending) return;
  ending = true;
  endProgram(0);
}

}  // namespace qj
