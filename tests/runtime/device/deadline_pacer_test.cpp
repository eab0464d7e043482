// Deadline pacing of presents on a display whose retrace cannot be waited for.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "device/common/deadline_pacer.h"

TEST(DeadlinePacer, KeepsTheRateWithoutAddingThePresentsCostOrRushing) {
  const struct {
    const char* name;
    int hz;
    std::vector<std::uint64_t> presentsAt;  // the clock at each present
    std::vector<std::uint64_t> waits;
  } cases[] = {
      {"the first present waits for nothing", 50, {1'000'000}, {0}},
      {"early presents wait for their deadline", 50, {1'000'000, 1'005'000, 1'020'000}, {0, 15'000, 20'000}},
      // The second present came 4 ms late: the third is still due 20 ms after its deadline.
      {"a late present's cost is not added", 50, {1'000'000, 1'024'000, 1'030'000}, {0, 0, 10'000}},
      {"a little late keeps the old deadlines", 50, {1'000'000, 1'030'000, 1'041'000}, {0, 0, 0}},
      // More than a period late: the deadlines start again from then.
      {"a pause starts again from now", 50, {1'000'000, 1'500'000, 1'510'000}, {0, 0, 10'000}},
      {"no rate known is 60 Hz", 0, {1'000'000, 1'000'000}, {0, 16'666}},
  };
  for (const auto& c : cases) {
    qj::DeadlinePacer pacer;
    std::vector<std::uint64_t> waits;
    for (std::uint64_t at : c.presentsAt) {
      const std::uint64_t wait = pacer.waitBefore(at, c.hz);
      waits.push_back(wait);
    }
    EXPECT_EQ(waits, c.waits) << c.name;
  }
}
