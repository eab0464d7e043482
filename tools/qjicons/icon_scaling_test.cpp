/*
 * Checks scaledDown on icons two to four pixels a side, small enough to work the results out by
 * hand. Each test paints a source from a function of the pixel's position, scales it and compares
 * single pixels, all four channels at once. Between them they cover whole factors, a fractional
 * factor and the weighting of colour by alpha.
 */
#include "icon_scaling.h"

#include <gtest/gtest.h>

namespace {

qjicons::Rgba filled(int side, auto colourAt) {
  qjicons::Rgba icon{side, side, std::vector<std::uint8_t>(std::size_t(side) * side * 4)};
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const std::array<std::uint8_t, 4> c = colourAt(x, y);
      std::copy(c.begin(), c.end(), &icon.pixels[(std::size_t(y) * side + x) * 4]);
    }
  }
  return icon;
}

std::array<int, 4> at(const qjicons::Rgba& icon, int x, int y) {
  const std::uint8_t* p = &icon.pixels[(std::size_t(y) * icon.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

TEST(IconScaling, AWholeFactorGivesEachBlocksMean) {
  // 4 x 4 quarters: red, green, blue, white; halved, each quarter is one pixel of its colour.
  const auto quarters = filled(4, [](int x, int y) -> std::array<std::uint8_t, 4> {
    if (y < 2) return x < 2 ? std::array<std::uint8_t, 4>{255, 0, 0, 255} : std::array<std::uint8_t, 4>{0, 255, 0, 255};
    return x < 2 ? std::array<std::uint8_t, 4>{0, 0, 255, 255} : std::array<std::uint8_t, 4>{255, 255, 255, 255};
  });
  const auto half = qjicons::scaledDown(quarters, 2);
  EXPECT_EQ(at(half, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(at(half, 1, 0), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_EQ(at(half, 0, 1), (std::array<int, 4>{0, 0, 255, 255}));
  EXPECT_EQ(at(half, 1, 1), (std::array<int, 4>{255, 255, 255, 255}));
  // One pixel: the mean of all four.
  EXPECT_EQ(at(qjicons::scaledDown(quarters, 1), 0, 0), (std::array<int, 4>{128, 128, 128, 255}));
}

TEST(IconScaling, AFractionalFactorWeighsByArea) {
  // Three columns 0, 90, 180 grey to two: the middle column is split half and half.
  const auto columns = filled(3, [](int x, int) -> std::array<std::uint8_t, 4> {
    const std::uint8_t v = std::uint8_t(90 * x);
    return {v, v, v, 255};
  });
  // Overlaps count in halves of a source column: target 0 takes 2 of column 0 and 1 of column 1.
  // Rows split the same way, which leaves the greys unchanged.
  const auto two = qjicons::scaledDown(columns, 2);
  EXPECT_EQ(at(two, 0, 0), (std::array<int, 4>{30, 30, 30, 255}));    // (1 * 0 + 0.5 * 90) / 1.5
  EXPECT_EQ(at(two, 1, 1), (std::array<int, 4>{150, 150, 150, 255}));  // (0.5 * 90 + 1 * 180) / 1.5
}

TEST(IconScaling, TransparentPixelsDoNotDarkenTheirNeighbours) {
  // White opaque beside fully transparent black: the mean stays white, half covered.
  const auto edge = filled(2, [](int x, int) -> std::array<std::uint8_t, 4> {
    return x == 0 ? std::array<std::uint8_t, 4>{255, 255, 255, 255} : std::array<std::uint8_t, 4>{0, 0, 0, 0};
  });
  // Alpha averages 127.5, which lrint rounds to the even 128. The colour mean, also 127.5, is
  // divided by the coverage 0.5 and comes back to 255.
  EXPECT_EQ(at(qjicons::scaledDown(edge, 1), 0, 0), (std::array<int, 4>{255, 255, 255, 128}));
  const auto clear = filled(2, [](int, int) { return std::array<std::uint8_t, 4>{9, 9, 9, 0}; });
  // With no alpha there is nothing to divide by, so the scaler writes 0 and the hidden 9s are
  // dropped.
  EXPECT_EQ(at(qjicons::scaledDown(clear, 1), 0, 0), (std::array<int, 4>{0, 0, 0, 0}));
}

}  // namespace
