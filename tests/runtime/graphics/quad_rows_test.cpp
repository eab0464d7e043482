// The row loops of textured quads: the loops a processor runs fastest (hand-written ones
// where it has them) must give exactly the pixels of the portable loops every build has,
// and touch no pixel past a row's end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "graphics/pixels/quad_opaque.h"
#include "graphics/pixels/quad_rows.h"

namespace {

using qj::PixelFormat;
using qj::QuadBlend;
using qj::QuadFilter;
using qj::QuadRow;
using qj::QuadRowCode;

constexpr std::int64_t kOne = std::int64_t(1) << qj::kQuadFractionBits;

// Rows over a texture of 13 x 11 texels, a third of them transparent: starts and steps in
// texels (whole, fractional, negative, leaving the texture and clamped), lengths about the
// loops' chunk and vector sizes, and starts whose fraction is about to carry.
struct RowCase {
  const char* name;
  std::int64_t u, v, du, dv;
  int count;
};
const RowCase kRows[] = {
    {"one pixel", 3 * kOne + 5, 4 * kOne, kOne, 0, 1},
    {"along a texture row", kOne / 2, 2 * kOne + kOne / 2, kOne, 0, 13},
    {"turned, half a vector past", kOne, kOne, kOne / 3, kOne / 5, 12},
    {"turned, a chunk and one", 2 * kOne, 9 * kOne, kOne / 7, -kOne / 9, 65},
    {"fraction about to carry", 5 * kOne - 1, 5 * kOne - 3, 1, 7, 17},
    {"steps that carry every pixel", kOne - 5, kOne / 3, kOne - 1, kOne + 3, 9},
    {"clamped on every side", -40 * kOne, 30 * kOne, 3 * kOne + 17, -2 * kOne - 5, 31},
    {"far outside, stepping back", -(kOne << 20), kOne << 20, kOne << 14, -(kOne << 15), 7},
    {"long and shrunk", 0, 10 * kOne, kOne / 20, -kOne / 23, 200},
    {"magnified, down the texture", 6 * kOne + 123456789, 0, -3, kOne / 17, 150},
};

struct Target {
  const char* name;
  PixelFormat format;
  QuadFilter filter;
  QuadBlend blend;
};
const Target kTargets[] = {
    {"888 nearest opaque", PixelFormat::Rgb888, QuadFilter::Nearest, QuadBlend::Opaque},
    {"888 nearest over", PixelFormat::Rgb888, QuadFilter::Nearest, QuadBlend::Over},
    {"888 nearest factored", PixelFormat::Rgb888, QuadFilter::Nearest, QuadBlend::Factored},
    {"888 nearest fade", PixelFormat::Rgb888, QuadFilter::Nearest, QuadBlend::Fade},
    {"888 bilinear opaque", PixelFormat::Rgb888, QuadFilter::Bilinear, QuadBlend::Opaque},
    {"888 bilinear over", PixelFormat::Rgb888, QuadFilter::Bilinear, QuadBlend::Over},
    {"565 nearest fade", PixelFormat::Rgb565, QuadFilter::Nearest, QuadBlend::Fade},
    {"565 bilinear over", PixelFormat::Rgb565, QuadFilter::Bilinear, QuadBlend::Over},
};

// One destination line holding every row back to back, ending where its memory ends (so
// that a loop reading or writing past a row's end is seen by the sanitizers), with a
// guard pixel after each row.
struct Line {
  std::vector<std::uint8_t> bytes;
  std::vector<QuadRow> rows;
};

Line lineOf(const qj::QuadTexture& texture, PixelFormat format, std::uint32_t seed) {
  const int bpp = format == PixelFormat::Rgb888 ? 4 : 2;
  Line line;
  std::size_t pixels = 0;
  for (const RowCase& r : kRows) pixels += std::size_t(r.count) + 1;
  line.bytes.resize(pixels * bpp);
  std::mt19937 random(seed);
  // Stray top bytes too: the loops must leave them as the portable ones do.
  for (auto& b : line.bytes) b = static_cast<std::uint8_t>(random());
  std::size_t at = 0;
  for (const RowCase& r : kRows) {
    line.rows.push_back(QuadRow{line.bytes.data() + at * bpp, r.count, r.u, r.v, r.du, r.dv});
    at += std::size_t(r.count) + 1;
  }
  (void)texture;
  return line;
}

TEST(QuadRows, EveryLoopGivesThePortableLoopsPixels) {
  std::vector<std::uint32_t> texels(13 * 11);
  std::mt19937 random(5);
  for (std::size_t i = 0; i < texels.size(); ++i)
    texels[i] = i % 3 == 1 ? 0 : 0xFF000000u | (random() & 0xFFFFFF);
  const qj::QuadOpaqueBounds bounds = qj::quadOpaqueBoundsOf(texels.data(), 13, 11);
  const qj::QuadTexture texture{13, 11, texels.data(), false, true, &bounds};
  for (const Target& target : kTargets)
    for (int alpha : {1, 77, 128, 254, 255}) {
      const qj::QuadStyle style{target.filter, alpha};
      qj::QuadRowMixes fastMixes, portableMixes;
      const qj::QuadRowContext fast{&texture, std::uint32_t(alpha), qj::quadFactorsOf(style), &fastMixes};
      const qj::QuadRowContext portable{&texture, std::uint32_t(alpha), qj::quadFactorsOf(style), &portableMixes};
      Line a = lineOf(texture, target.format, 9), b = lineOf(texture, target.format, 9);
      // Each row alone, then all in one call, as a polygon's batch.
      for (std::size_t i = 0; i < a.rows.size(); ++i) {
        qj::quadRowFunction(target.format, target.filter, target.blend)(&a.rows[i], 1, fast);
        qj::quadRowFunction(target.format, target.filter, target.blend, QuadRowCode::Portable)(&b.rows[i], 1,
                                                                                              portable);
        EXPECT_EQ(std::memcmp(a.bytes.data(), b.bytes.data(), a.bytes.size()), 0)
            << target.name << ", alpha " << alpha << ", row " << kRows[i].name;
      }
      qj::quadRowFunction(target.format, target.filter, target.blend)(a.rows.data(), int(a.rows.size()), fast);
      qj::quadRowFunction(target.format, target.filter, target.blend, QuadRowCode::Portable)(
          b.rows.data(), int(b.rows.size()), portable);
      EXPECT_EQ(std::memcmp(a.bytes.data(), b.bytes.data(), a.bytes.size()), 0)
          << target.name << ", alpha " << alpha << ", all rows at once";
    }
}

// A row's loop writes its pixels and no others: the guard pixel after every row and the
// pixels of rows not drawn keep their bytes.
TEST(QuadRows, LoopsWriteOnlyTheirRowsPixels) {
  std::vector<std::uint32_t> texels(13 * 11, 0xFF123456u);
  texels[0] = 0xFF654321u;  // not one colour: the sampling loops run
  const qj::QuadTexture texture{13, 11, texels.data(), false, true, nullptr};
  for (const Target& target : kTargets) {
    const int bpp = target.format == PixelFormat::Rgb888 ? 4 : 2;
    const qj::QuadStyle style{target.filter, 128};
    const qj::QuadRowContext context{&texture, 128, qj::quadFactorsOf(style), nullptr};
    Line line = lineOf(texture, target.format, 3);
    const std::vector<std::uint8_t> before = line.bytes;
    for (std::size_t i = 0; i < line.rows.size(); i += 2)
      qj::quadRowFunction(target.format, target.filter, target.blend)(&line.rows[i], 1, context);
    std::size_t at = 0;
    for (std::size_t i = 0; i < line.rows.size(); ++i) {
      const std::size_t rowBytes = std::size_t(kRows[i].count) * bpp;
      const bool drawn = i % 2 == 0;
      if (!drawn) {
        EXPECT_EQ(std::memcmp(&line.bytes[at], &before[at], rowBytes), 0) << target.name << ", " << kRows[i].name;
      }
      at += rowBytes;
      EXPECT_EQ(std::memcmp(&line.bytes[at], &before[at], bpp), 0) << target.name << ", guard after " << kRows[i].name;
      at += bpp;
    }
  }
}

}  // namespace
