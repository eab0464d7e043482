// What the compositor's presentation feedback tells the pacing: the refresh period, and
// whether it shows the window's frames one period apart (in step) or at a rate of its own.
#include <gtest/gtest.h>

#include "device/posix/posix_clock.h"
#include "device/wayland/presentation_times.h"

TEST(PresentationTimes, ShownInStepOnlyAtTheRefreshPeriod) {
  qj::PosixClock clock;
  const struct {
    const char* what;
    std::vector<std::uint64_t> shown;
    bool inStep;
  } cases[] = {
      {"none yet", {}, false},
      {"one frame", {1'000'000}, false},
      {"every refresh", {1'000'000, 1'016'667, 1'033'333}, true},
      {"a little late", {1'000'000, 1'018'000}, true},
      {"every other refresh (missed frames)", {1'000'000, 1'033'333}, false},
      {"a compositor's own beat of 20 ms", {1'000'000, 1'019'600, 1'039'200}, false},
      {"an older frame after a newer one is not a beat", {1'000'000, 1'016'667, 1'010'000}, true},
  };
  for (const auto& c : cases) {
    qj::PresentationTimes times(clock);
    for (std::uint64_t t : c.shown) times.notePresented(t, 16'666);
    EXPECT_EQ(times.shownAt(16'666), c.inStep) << c.what;
    if (!c.shown.empty()) {
      EXPECT_EQ(times.refreshMicros(), 16'666u) << c.what;
    }
  }
}

TEST(PresentationTimes, RefreshKeptWhenAFrameTellsNone) {
  qj::PosixClock clock;
  qj::PresentationTimes times(clock);
  EXPECT_EQ(times.refreshMicros(), 0u);
  times.notePresented(500, 6'944);
  times.notePresented(7'444, 0);  // a frame shown without a constant refresh
  EXPECT_EQ(times.refreshMicros(), 6'944u);
  EXPECT_EQ(times.lastShownMicros(), 7'444u);
}
