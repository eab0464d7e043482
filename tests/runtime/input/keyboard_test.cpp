// Keyboard snapshots: held keys, releases reported once, any key.
#include "headless_test.h"

#include <cstdint>
#include <random>

class KeyboardTest : public HeadlessTest {
 protected:
  // Shows frames until the script's events of frame `frame` are in effect.
  void reachFrame(int frame) {
    while (headless->framesShown() + 1 < frame) PresentFrame(0);
  }
};

TEST_F(KeyboardTest, SnapshotChangesOnlyWhenPolled) {
  restartWith("2 down Left\n3 up Left\n");
  openWindowScreen();
  PollKeyboard();
  EXPECT_EQ(KeyHeld(kScanLeft), 0);
  reachFrame(2);
  EXPECT_EQ(KeyHeld(kScanLeft), 0);  // not polled yet
  PollKeyboard();
  EXPECT_NE(KeyHeld(kScanLeft), 0);
  EXPECT_NE(KeyHeld(-1), 0);
  EXPECT_EQ(KeyHeld(kScanRight), 0);
  reachFrame(3);
  PollKeyboard();
  EXPECT_EQ(KeyHeld(kScanLeft), 0);
  EXPECT_EQ(KeyHeld(-1), 0);
}

TEST_F(KeyboardTest, ReleaseIsReportedOnceAndOnlyAfterBeingSeenDown) {
  restartWith("2 down F1\n3 up F1\n5 down F1\n6 up F1\n");
  openWindowScreen();
  reachFrame(2);
  PollKeyboard();
  EXPECT_EQ(KeyReleasedNow(kScanF1), 0);  // down: seen
  reachFrame(3);
  PollKeyboard();
  EXPECT_NE(KeyReleasedNow(kScanF1), 0);  // up after being seen down
  EXPECT_EQ(KeyReleasedNow(kScanF1), 0);  // only once
  // A press that no call saw is not reported.
  reachFrame(7);
  PollKeyboard();
  EXPECT_EQ(KeyReleasedNow(kScanF1), 0);
}

TEST_F(KeyboardTest, CodesOutOfRangeAreNeverDown) {
  restartWith("1 down Escape\n1 down a\n");
  PollKeyboard();
  EXPECT_NE(KeyHeld(kScanEscape), 0);
  EXPECT_NE(KeyHeld(30), 0);  // A by position
  for (int code : {0, -2, 256, 100000, INT32_MIN}) {
    EXPECT_EQ(KeyHeld(code), 0) << code;
    EXPECT_EQ(KeyReleasedNow(code), 0) << code;
  }
}

TEST_F(KeyboardTest, AsyncKeyStateFollowsTheKey) {
  restartWith("1 down Escape\n2 up Escape\n");
  openWindowScreen();
  EXPECT_NE(GetAsyncKeyState(VK_ESCAPE), 0);
  reachFrame(2);
  EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
}

TEST(RandomUpTo, StaysInRangeAndCoversIt) {
  qj::HeadlessDevice headless{qj::HeadlessOptions()};
  qj::RunScope run(headless.roles(), 7);
  std::vector<int> seen(3);
  for (int i = 0; i < 3000; ++i) {
    const int v = RandomUpTo(2);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 2);
    ++seen[v];
  }
  for (int count : seen) EXPECT_GT(count, 850);
  EXPECT_EQ(RandomUpTo(0), 0);
  EXPECT_EQ(RandomUpTo(-5), 0);
  const int big = RandomUpTo(INT32_MAX);
  EXPECT_GE(big, 0);
  // The same seed gives the same numbers.
  qj::startRuntime(7);
  const int a = RandomUpTo(1000);
  qj::startRuntime(7);
  EXPECT_EQ(RandomUpTo(1000), a);
}

// Ranges asked for in turn each reject their own top values: the values 1.5e9 or more
// (about a third) for a range of 1.5e9, only 4294967295 for a range of 3.
TEST(RandomUpTo, EachRangeInTurnRejectsItsOwnTopValues) {
  qj::HeadlessDevice headless{qj::HeadlessOptions()};
  qj::RunScope run(headless.roles(), 11);
  std::mt19937 generator(11);
  const auto drawn = [&generator](std::uint32_t range, std::uint32_t limit) {
    std::uint32_t value;
    do value = static_cast<std::uint32_t>(generator());
    while (value > limit);
    return static_cast<int>(value % range);
  };
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(RandomUpTo(1'499'999'999), drawn(1'500'000'000u, 2'999'999'999u)) << i;
    ASSERT_EQ(RandomUpTo(2), drawn(3u, 4'294'967'295u - 1u)) << i;
  }
}
