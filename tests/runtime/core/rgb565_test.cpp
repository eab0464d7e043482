// 5-6-5 pixels: packing keeps each component's top bits, widening repeats them below, and
// the two round-trip exactly; a 16-bit surface's colours go through the same rules.
#include "core/rgb565.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/surface.h"

namespace {

struct Rgb {
  std::uint32_t r, g, b;
};

std::uint16_t pixelOf(std::uint32_t r5, std::uint32_t g6, std::uint32_t b5) {
  return static_cast<std::uint16_t>(r5 << 11 | g6 << 5 | b5);
}

// Each component as 8 bits: its top bits, repeated below.
Rgb widenedByRepeating(std::uint16_t pixel) {
  const std::uint32_t r5 = pixel >> 11, g6 = (pixel >> 5) & 63, b5 = pixel & 31;
  return {r5 << 3 | r5 >> 2, g6 << 2 | g6 >> 4, b5 << 3 | b5 >> 2};
}

Rgb componentsOf(std::uint32_t pixel888) {
  return {(pixel888 >> 16) & 0xFF, (pixel888 >> 8) & 0xFF, pixel888 & 0xFF};
}

}  // namespace

TEST(Rgb565, WideningRepeatsEachComponentsTopBits) {
  const struct { std::uint16_t pixel; Rgb want; } cases[] = {
      {pixelOf(0, 0, 0), {0, 0, 0}},
      {pixelOf(31, 63, 31), {255, 255, 255}},
      {pixelOf(31, 0, 0), {255, 0, 0}},
      {pixelOf(0, 63, 0), {0, 255, 0}},
      {pixelOf(0, 0, 31), {0, 0, 255}},
      {pixelOf(1, 1, 1), {8, 4, 8}},
      {pixelOf(15, 31, 16), {123, 125, 132}},  // either side of the middle
      {pixelOf(16, 32, 15), {132, 130, 123}},
      {pixelOf(30, 62, 30), {247, 251, 247}},
  };
  for (const auto& c : cases) {
    const Rgb got = componentsOf(qj::rgb888From565(c.pixel));
    EXPECT_EQ(got.r, c.want.r) << std::hex << c.pixel;
    EXPECT_EQ(got.g, c.want.g) << std::hex << c.pixel;
    EXPECT_EQ(got.b, c.want.b) << std::hex << c.pixel;
    std::uint8_t r, g, b;
    qj::rgbOfPixel(qj::PixelFormat::Rgb565, c.pixel, r, g, b);
    EXPECT_EQ(r, c.want.r) << "as surfaces read it: " << std::hex << c.pixel;
    EXPECT_EQ(g, c.want.g) << "as surfaces read it: " << std::hex << c.pixel;
    EXPECT_EQ(b, c.want.b) << "as surfaces read it: " << std::hex << c.pixel;
  }
}

TEST(Rgb565, PackingKeepsEachComponentsTopBits) {
  const struct { Rgb colour; std::uint16_t want; } cases[] = {
      {{0, 0, 0}, pixelOf(0, 0, 0)},
      {{255, 255, 255}, pixelOf(31, 63, 31)},
      {{255, 0, 0}, pixelOf(31, 0, 0)},
      {{0, 255, 0}, pixelOf(0, 63, 0)},
      {{0, 0, 255}, pixelOf(0, 0, 31)},
      {{7, 3, 7}, pixelOf(0, 0, 0)},  // just below the first step
      {{8, 4, 8}, pixelOf(1, 1, 1)},
      {{127, 127, 127}, pixelOf(15, 31, 15)},
      {{128, 128, 128}, pixelOf(16, 32, 16)},
      {{0x12, 0x34, 0x56}, pixelOf(0x12 >> 3, 0x34 >> 2, 0x56 >> 3)},
  };
  for (const auto& c : cases) {
    const std::uint32_t r = c.colour.r, g = c.colour.g, b = c.colour.b;
    EXPECT_EQ(qj::pack565(r, g, b), c.want) << r << "," << g << "," << b;
    // An 8-8-8 pixel, whatever its top byte holds.
    EXPECT_EQ(qj::rgb565From888(0xFF000000u | r << 16 | g << 8 | b), c.want) << r << "," << g << "," << b;
    // A 16-bit surface takes colour integers, red in the low byte.
    const qj::Surface surface = qj::Surface::make(1, 1, qj::PixelFormat::Rgb565);
    EXPECT_EQ(surface.pixelOf(static_cast<int>(r | g << 8 | b << 16)), c.want) << r << "," << g << "," << b;
  }
}

TEST(Rgb565, EveryPixelWidensByRepeatingAndPacksBackToItself) {
  const qj::Surface surface = qj::Surface::make(1, 1, qj::PixelFormat::Rgb565);
  for (std::uint32_t p = 0; p <= 0xFFFF; ++p) {
    const auto pixel = static_cast<std::uint16_t>(p);
    const std::uint32_t wide = qj::rgb888From565(pixel);
    const Rgb want = widenedByRepeating(pixel);
    ASSERT_EQ(wide, want.r << 16 | want.g << 8 | want.b) << std::hex << p;
    ASSERT_EQ(qj::rgb565From888(wide), pixel) << std::hex << p;
    ASSERT_EQ(surface.pixelOf(surface.colourOf(pixel)), pixel) << std::hex << p;
  }
}

TEST(Rgb565, ARowWidensAsEachPixelDoes) {
  // Every pixel once, in a row whose length is no multiple of a vector's, and a short one.
  std::vector<std::uint16_t> pixels(0x10000 + 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint16_t>(i * 40503u);
  for (const int count : {static_cast<int>(pixels.size()), 5}) {
    std::vector<std::uint32_t> row(pixels.size() + 1, 0xDEADBEEFu);
    qj::rgb888RowFrom565(pixels.data(), row.data(), count);
    for (int i = 0; i < count; ++i)
      ASSERT_EQ(row[i], qj::rgb888From565(pixels[i])) << std::hex << pixels[i] << " at " << std::dec << i;
    EXPECT_EQ(row[count], 0xDEADBEEFu) << "nothing written past the row";
  }
}
