/*
 * Checks that rounding to int sends ties to the even neighbour and clamps out-of-range input, and
 * that a running sum is narrowed to float at every step.
 */
#include "quickjolt/numbers.h"

#include <gtest/gtest.h>

TEST(RoundEven, HalfwayPointsGoToTheEvenNeighbour) {
  const struct { double in; int out; } cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {4.5, 4}, {3.5, 4},
      {2.4999, 2}, {2.5001, 3}, {-2.5, -2}, {0.0, 0}};
  for (const auto& c : cases) EXPECT_EQ(qj::roundEven(c.in), c.out) << c.in;
}

TEST(RoundEven, SaturatesInsteadOfOverflowing) {
  EXPECT_EQ(qj::roundEven(1e20), INT32_MAX);
  EXPECT_EQ(qj::roundEven(-1e20), INT32_MIN);
  // NaN lies neither above nor below a bound, so clamping cannot place it.
  EXPECT_EQ(qj::roundEven(std::nan("")), 0);
}

TEST(ToFloat, SumsInDoubleThenStoreAsFloat) {
  // Ten 0.2f steps from 4.0 land on 5.999998 when each sum is stored as a float.
  float speed = 4.0f;
  for (int i = 0; i < 10; ++i) speed = qj::toFloat(double(speed) + double(0.2f));
  EXPECT_FLOAT_EQ(speed, 5.999998f);
  EXPECT_NE(speed, 6.0f);
}
