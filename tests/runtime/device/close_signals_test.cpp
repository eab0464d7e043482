// The close signals: noted, never fatal, and seen by every sleep from then on.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "device/posix/close_signals.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each signal in a process of its own, since a signal once noted stays noted.
TEST(CloseSignals, EachOfTheThreeIsNotedAndEndsNothing) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      qj::catchCloseSignals();
      const bool before = qj::closeSignalled();
      raise(sig);
      pollfd readable{qj::closeSignalFd(), POLLIN, 0};
      _exit(!before && qj::closeSignalled() && poll(&readable, 1, 0) == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << strsignal(sig) << ": status " << status;
  }
}

TEST(CloseSignals, ASleepEndsWhenOneComesAndEveryLaterSleepAtOnce) {
  qj::catchCloseSignals();
  Clock::time_point start = Clock::now();
  EXPECT_TRUE(qj::sleepUnlessSignalled(20'000));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(20)) << "the whole time without a signal";

  std::thread sender([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(getpid(), SIGTERM);  // to whichever thread: the pipe wakes the sleeper either way
  });
  start = Clock::now();
  EXPECT_FALSE(qj::sleepUnlessSignalled(60'000'000));
  sender.join();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30)) << "a minute's sleep cut short";
  EXPECT_TRUE(qj::closeSignalled());
  start = Clock::now();
  EXPECT_FALSE(qj::sleepUnlessSignalled(60'000'000));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30)) << "later sleeps end at once";
}

}  // namespace
