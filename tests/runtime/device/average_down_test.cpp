// A picture averaged down: every pixel the rounded mean of the source area it covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "device/common/average_down.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture of grey pixels (R = G = B = the value, alpha 7) from a row-major list.
Bytes greys(const std::vector<int>& values) {
  Bytes rgba;
  for (int v : values) rgba.insert(rgba.end(), {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), 7});
  return rgba;
}

}  // namespace

TEST(AverageDown, EachPixelIsTheRoundedMeanOfWhatItCovers) {
  const struct {
    const char* what;
    int width, height;
    std::vector<int> source;
    int outWidth, outHeight;
    std::vector<int> want;
  } cases[] = {
      {"the same size", 2, 2, {0, 90, 200, 255}, 2, 2, {0, 90, 200, 255}},
      {"a quarter below a half rounds down", 2, 2, {0, 0, 0, 1}, 1, 1, {0}},
      {"a half rounds up", 2, 2, {1, 0, 0, 1}, 1, 1, {1}},
      // 3 -> 2: the middle pixel is shared, a third of each output pixel.
      {"three across to two", 3, 1, {0, 90, 255}, 2, 1, {30, 200}},
      {"three down to two", 1, 3, {0, 90, 255}, 1, 2, {30, 200}},
      {"a thin line spreads over the two it meets", 4, 1, {0, 255, 0, 0}, 3, 1, {64, 128, 0}},
  };
  for (const auto& c : cases) {
    const Bytes source = greys(c.source);
    Bytes out(static_cast<std::size_t>(c.outWidth) * c.outHeight * 4, 0x55);
    ASSERT_TRUE(qj::averageDown(source.data(), c.width, c.height, out.data(), c.outWidth, c.outHeight)) << c.what;
    Bytes want = greys(c.want);
    for (std::size_t i = 3; i < want.size(); i += 4) want[i] = 255;  // opaque
    EXPECT_EQ(out, want) << c.what;
  }
}

// Against the area formula worked out on its own, in floating point, on a noisy picture
// shrunk by uneven steps each way.
TEST(AverageDown, MatchesTheAreaWeightedMeanOfANoisyPicture) {
  const int width = 37, height = 23, outWidth = 16, outHeight = 11;
  std::mt19937 random(5);
  Bytes source(static_cast<std::size_t>(width) * height * 4);
  for (auto& b : source) b = static_cast<std::uint8_t>(random());
  Bytes out(static_cast<std::size_t>(outWidth) * outHeight * 4);
  ASSERT_TRUE(qj::averageDown(source.data(), width, height, out.data(), outWidth, outHeight));
  const double sx = double(width) / outWidth, sy = double(height) / outHeight;
  double worst = 0;
  for (int y = 0; y < outHeight; ++y)
    for (int x = 0; x < outWidth; ++x)
      for (int c = 0; c < 3; ++c) {
        double sum = 0;
        for (int v = 0; v < height; ++v)
          for (int u = 0; u < width; ++u) {
            const double h = std::min(v + 1.0, (y + 1) * sy) - std::max(double(v), y * sy);
            const double w = std::min(u + 1.0, (x + 1) * sx) - std::max(double(u), x * sx);
            if (h > 0 && w > 0) sum += source[(static_cast<std::size_t>(v) * width + u) * 4 + c] * w * h;
          }
        worst = std::max(worst, std::abs(sum / (sx * sy) - out[(static_cast<std::size_t>(y) * outWidth + x) * 4 + c]));
      }
  EXPECT_LE(worst, 0.5 + 1e-9);
}

// A picture made of blocks of k x k equal pixels has the means of the picture of one pixel
// a block, shrunk to the same size. Blown up past 4096 x 4096 pixels it is summed by way of
// wider sums than a screen's size needs: both ways must agree.
TEST(AverageDown, APictureBlownUpPastTheScreensSizeHasTheSameMeans) {
  const int width = 37, height = 23, outWidth = 16, outHeight = 11, k = 150;
  std::mt19937 random(9);
  Bytes small(static_cast<std::size_t>(width) * height * 4);
  for (auto& b : small) b = static_cast<std::uint8_t>(random());
  Bytes large(small.size() * k * k);
  for (int v = 0; v < height * k; ++v)
    for (int u = 0; u < width * k; ++u)
      std::copy_n(&small[(static_cast<std::size_t>(v / k) * width + u / k) * 4], 4,
                  &large[(static_cast<std::size_t>(v) * width * k + u) * 4]);
  Bytes fromSmall(static_cast<std::size_t>(outWidth) * outHeight * 4), fromLarge(fromSmall.size());
  ASSERT_TRUE(qj::averageDown(small.data(), width, height, fromSmall.data(), outWidth, outHeight));
  ASSERT_TRUE(qj::averageDown(large.data(), width * k, height * k, fromLarge.data(), outWidth, outHeight));
  EXPECT_EQ(fromLarge, fromSmall);
}

TEST(AverageDown, SizesOutOfRangeWriteNothing) {
  const Bytes source = greys({10, 20, 30, 40});
  const struct {
    int outWidth, outHeight;
  } cases[] = {{3, 2}, {2, 3}, {0, 1}, {1, 0}, {-1, 1}};
  for (const auto& c : cases) {
    Bytes out(64, 0x55);
    EXPECT_FALSE(qj::averageDown(source.data(), 2, 2, out.data(), c.outWidth, c.outHeight))
        << c.outWidth << "x" << c.outHeight;
    EXPECT_EQ(out, Bytes(64, 0x55));
  }
  Bytes out(64, 0x55);  // (the source is not read)
  EXPECT_FALSE(qj::averageDown(source.data(), 40000, 40000, out.data(), 2, 2));
  EXPECT_EQ(out, Bytes(64, 0x55));
}
