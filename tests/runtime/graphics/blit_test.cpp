// The blit modes' pixel rules and their clipping, exactly, on both formats and padded rows.
#include "graphics/pixels/blit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using qj::BlitMode;
using qj::BlitRect;
using qj::PixelFormat;
using qj::Surface;

namespace {

constexpr std::uint8_t kPaddingByte = 0xA5;

void put(Surface& s, int x, int y, std::uint32_t v) {
  std::memcpy(s.row(y) + x * s.bytesPerPixel(), &v, s.bytesPerPixel());
}

// A surface whose every pixel names its position, (x + 1) + 128 (y + 1) for the 16-bit
// format's sake, and whose row padding is marked.
Surface numbered(int w, int h, PixelFormat f = PixelFormat::Rgb888, int padding = 0) {
  Surface s = Surface::make(w, h, f, padding);
  for (int y = 0; y < h; ++y) {
    std::fill(s.row(y) + w * s.bytesPerPixel(), s.row(y) + s.pitch, kPaddingByte);
    for (int x = 0; x < w; ++x) put(s, x, y, std::uint32_t(x + 1 + 128 * (y + 1)));
  }
  return s;
}

Surface filled(int w, int h, std::uint32_t v, PixelFormat f = PixelFormat::Rgb888,
               int padding = 0) {
  Surface s = Surface::make(w, h, f, padding);
  for (int y = 0; y < h; ++y) {
    std::fill(s.row(y) + w * s.bytesPerPixel(), s.row(y) + s.pitch, kPaddingByte);
    for (int x = 0; x < w; ++x) put(s, x, y, v);
  }
  return s;
}

void expectPaddingKept(const Surface& s) {
  for (int y = 0; y < s.height; ++y)
    for (int i = s.width * s.bytesPerPixel(); i < s.pitch; ++i)
      ASSERT_EQ(s.row(y)[i], kPaddingByte) << "row " << y << " byte " << i;
}

// The rule, written as it reads: destination pixel d of m takes source pixel
// floor((d + 0.5) * n / m), here floor((2d + 1) n / 2m) in exact integers.
std::int64_t nearestSource(std::int64_t d, std::int64_t n, std::int64_t m) {
  return (2 * d + 1) * n / (2 * m);
}

void stretch(Surface& dest, BlitRect to, const Surface& source, BlitRect from) {
  qj::runBlit(qj::placeStretch(dest, to, source, from));
}

}  // namespace

TEST(Stretch, TakesTheSourcePixelUnderEachDestinationCentre) {
  // Hand-worked columns, then the rule over sizes that magnify, shrink and keep.
  const struct { int n, m; std::vector<int> columns; } worked[] = {
      {2, 3, {0, 1, 1}},        // (1, 3, 5) * 2 / 6
      {3, 2, {0, 2}},           // (1, 3) * 3 / 4
      {1, 4, {0, 0, 0, 0}},
      {4, 4, {0, 1, 2, 3}},
      {5, 2, {1, 3}},           // (1, 3) * 5 / 4
      {3, 5, {0, 0, 1, 2, 2}},  // (1, 3, 5, 7, 9) * 3 / 10
  };
  for (const auto& c : worked) {
    const Surface source = numbered(c.n, 1);
    Surface dest = filled(c.m, 1, 0);
    stretch(dest, {0, 0, c.m, 1}, source, {0, 0, c.n, 1});
    for (int d = 0; d < c.m; ++d)
      EXPECT_EQ(dest.pixelAt(d, 0), source.pixelAt(c.columns[d], 0)) << c.n << "->" << c.m;
  }
  const struct { int sw, sh, dw, dh; } sizes[] = {
      {64, 48, 256, 192}, {32, 45, 128, 96},  // 4x across, 768 / 360 down, at small scale
      {7, 3, 100, 61},    {100, 61, 7, 3},  {33, 33, 33, 33}, {97, 5, 13, 40},
  };
  for (PixelFormat f : {PixelFormat::Rgb888, PixelFormat::Rgb565})
    for (const auto& c : sizes) {
      const Surface source = numbered(c.sw, c.sh, f, 4);
      Surface dest = filled(c.dw, c.dh, 0, f, 8);
      stretch(dest, {0, 0, c.dw, c.dh}, source, {0, 0, c.sw, c.sh});
      for (int y = 0; y < c.dh; ++y)
        for (int x = 0; x < c.dw; ++x)
          ASSERT_EQ(dest.pixelAt(x, y),
                    source.pixelAt(int(nearestSource(x, c.sw, c.dw)),
                                   int(nearestSource(y, c.sh, c.dh))))
              << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh << " at " << x << "," << y;
      expectPaddingKept(dest);
    }
}

// Clipping keeps exactly the pixels of the unclipped stretch that land on the destination
// and whose source pixel lies on the source; every other pixel is left alone.
TEST(Stretch, ClipsBothRectanglesToTheirSurfaces) {
  const Surface source = numbered(20, 16);
  const struct { BlitRect to, from; } cases[] = {
      {{-7, -5, 50, 40}, {0, 0, 20, 16}},    // destination cut at the top-left
      {{10, 12, 50, 40}, {0, 0, 20, 16}},    // and at the bottom-right
      {{0, 0, 40, 30}, {-5, -3, 20, 16}},    // source rectangle off the source's top-left
      {{3, 2, 25, 33}, {12, 9, 20, 16}},     // and off its bottom-right
      {{-3, 4, 17, 11}, {-9, 5, 40, 30}},    // both, shrinking
      {{-8, -4, 80, 64}, {0, 0, 20, 16}},    // 4x, cut at the start of a pixel's run
      {{-7, -5, 80, 64}, {0, 0, 20, 16}},    // 4x, cut inside a run
      {{11, 3, 40, 32}, {0, 0, 20, 16}},     // 2x, the last run cut by the right edge
      {{0, 0, 40, 30}, {20, 0, 5, 5}},       // source wholly off: nothing
      {{40, 0, 10, 10}, {0, 0, 5, 5}},       // destination wholly off: nothing
      {{0, 0, 0, 10}, {0, 0, 5, 5}},         // empty rectangles: nothing
      {{0, 0, 10, 10}, {0, 0, 5, -1}},
  };
  for (const auto& c : cases) {
    Surface dest = filled(32, 24, 0xABCDEF, PixelFormat::Rgb888, 4);
    stretch(dest, c.to, source, c.from);
    for (int y = 0; y < dest.height; ++y)
      for (int x = 0; x < dest.width; ++x) {
        std::uint32_t want = 0xABCDEF;
        const std::int64_t d = x - c.to.x, e = y - c.to.y;
        const bool sized = c.from.width > 0 && c.from.height > 0;
        if (sized && d >= 0 && d < c.to.width && e >= 0 && e < c.to.height) {
          const std::int64_t sx = c.from.x + nearestSource(d, c.from.width, c.to.width);
          const std::int64_t sy = c.from.y + nearestSource(e, c.from.height, c.to.height);
          if (sx >= 0 && sx < source.width && sy >= 0 && sy < source.height)
            want = source.pixelAt(int(sx), int(sy));
        }
        ASSERT_EQ(dest.pixelAt(x, y), want)
            << "to " << c.to.x << "," << c.to.y << " from " << c.from.x << "," << c.from.y
            << " at " << x << "," << y;
      }
    expectPaddingKept(dest);
  }
}

TEST(Stretch, HugeAndFarAwayRectanglesStayExact) {
  const Surface source = numbered(20, 16);
  // A 32-bit-wide magnification whose middle lands on the destination.
  const std::int64_t big = 4'000'000'000;
  Surface dest = filled(32, 24, 0);
  stretch(dest, {-big / 2, -big / 2, big, big}, source, {0, 0, 20, 16});
  EXPECT_EQ(dest.pixelAt(0, 0), source.pixelAt(int(nearestSource(big / 2, 20, big)),
                                                int(nearestSource(big / 2, 16, big))));
  // Far off either surface, or a huge shrink: nothing, or exactly the rule.
  Surface untouched = filled(32, 24, 0);
  stretch(untouched, {INT32_MIN, INT32_MIN, 10, 10}, source, {0, 0, 20, 16});
  stretch(untouched, {0, 0, 10, 10}, source, {INT32_MAX, 0, 20, 16});
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(untouched.pixelAt(x, y), 0u);
  Surface shrunk = filled(32, 24, 0);
  stretch(shrunk, {0, 0, 1, 1}, source, {-big, -big, 2 * big + 20, 2 * big + 16});
  EXPECT_EQ(shrunk.pixelAt(0, 0), source.pixelAt(10, 8));
  EXPECT_EQ(shrunk.pixelAt(1, 0), 0u);
}

TEST(PlaceBlit, SourceRectangleClipsOnBothSurfaces) {
  const Surface source = numbered(10, 8, PixelFormat::Rgb565, 4);
  const struct { int x, y; BlitRect from; } cases[] = {
      {2, 3, {1, 1, 4, 3}}, {-2, -1, {3, 2, 6, 5}}, {10, 9, {-3, -2, 8, 8}},
      {0, 0, {8, 6, 10, 10}}, {5, 5, {0, 0, 0, 3}}, {INT32_MIN, 0, {0, 0, 10, 8}},
  };
  for (const auto& c : cases) {
    Surface dest = filled(14, 12, 0x1234, PixelFormat::Rgb565, 2);
    qj::runBlit(qj::placeBlit(dest, c.x, c.y, source, c.from, BlitMode::Copy));
    for (int y = 0; y < dest.height; ++y)
      for (int x = 0; x < dest.width; ++x) {
        const std::int64_t sx = c.from.x + (std::int64_t(x) - c.x), sy = c.from.y + (std::int64_t(y) - c.y);
        const bool inFrom = sx >= c.from.x && sx < c.from.x + c.from.width &&
                            sy >= c.from.y && sy < c.from.y + c.from.height;
        const bool onSource = sx >= 0 && sx < 10 && sy >= 0 && sy < 8;
        const std::uint32_t want =
            inFrom && onSource ? source.pixelAt(int(sx), int(sy)) : 0x1234u;
        ASSERT_EQ(dest.pixelAt(x, y), want) << c.x << "," << c.y << " at " << x << "," << y;
      }
    expectPaddingKept(dest);
  }
  Surface other = filled(4, 4, 0);  // formats differ: nothing to do
  EXPECT_EQ(qj::placeBlit(other, 0, 0, source, BlitMode::Copy).width, 0);
}

TEST(Blend, MixesEachChannelByIntensity) {
  // sprite * i / 256 + screen * (256 - i) / 256, each division truncating, capped at 255.
  const struct { std::uint32_t sprite, screen; int intensity; std::uint32_t want; } cases[] = {
      {0xFF8001, 0x000000, 128, 0x7F4000},  // 255 -> 127, 128 -> 64, 1 -> 0
      {0x102030, 0xF0E0D0, 256, 0x102030},  // full intensity: the sprite
      {0x646464, 0xC8C8C8, 64, 0xAFAFAF},   // 100 * 64 / 256 = 25, 200 * 192 / 256 = 150
      {0x010101, 0x010101, 128, 0x000000},  // each share truncates on its own
      {0x102030, 0xF0E0D0, 1, 0xEFDFCF},    // 0 + 240 * 255 / 256 = 239, 223, 207
      {0x102030, 0xF0E0D0, 0, 0xEFDFCF},    // 0 counts as 1
      {0x102030, 0xF0E0D0, -50, 0xEFDFCF},  // and so does anything below
      {0x000000, 0x123456, 128, 0x123456},  // exactly black: the screen is left alone
      {0x000001, 0x123456, 128, 0x091A2B},  // nearly black blends: 9, 26, 0 + 43
      {0xFF00FF, 0x808080, 512, 0xFF00FF},  // past 256 the screen's share is negative:
                                            // 382 capped at 255, -128 kept at 0
  };
  for (const auto& c : cases) {
    Surface sprite = filled(3, 2, c.sprite);
    Surface screen = filled(5, 4, c.screen, PixelFormat::Rgb888, 4);
    qj::BlitRecord blit = qj::placeBlit(screen, 1, 1, sprite, BlitMode::Blend);
    blit.intensity = c.intensity;
    qj::runBlit(blit);
    EXPECT_EQ(screen.pixelAt(2, 2), c.want) << std::hex << c.sprite << " over " << c.screen
                                            << std::dec << " at " << c.intensity;
    EXPECT_EQ(screen.pixelAt(0, 0), c.screen);  // outside the sprite
    expectPaddingKept(screen);
  }
}

TEST(Blend, SixteenBitPixelsBlendTheirColours) {
  // 5-6-5 white (255, 255, 255) at 128 over 5-6-5 pure blue (0, 0, 255): 127, 127, 255,
  // which the format keeps as 15, 31, 31.
  Surface sprite = filled(2, 2, 0xFFFF, PixelFormat::Rgb565);
  Surface screen = filled(2, 2, 0x001F, PixelFormat::Rgb565, 2);
  qj::BlitRecord blit = qj::placeBlit(screen, 0, 0, sprite, BlitMode::Blend);
  blit.intensity = 128;
  qj::runBlit(blit);
  EXPECT_EQ(screen.pixelAt(1, 1), std::uint32_t(15 << 11 | 31 << 5 | 31));
  Surface black = filled(2, 2, 0, PixelFormat::Rgb565);
  qj::runBlit(qj::placeBlit(screen, 0, 0, black, BlitMode::Blend));
  EXPECT_EQ(screen.pixelAt(0, 0), std::uint32_t(15 << 11 | 31 << 5 | 31));
  expectPaddingKept(screen);
}

TEST(NotOr, InvertsTheUnionOfEveryBit) {
  const struct { PixelFormat format; std::uint32_t source, dest, want; } cases[] = {
      {PixelFormat::Rgb888, 0x000000, 0x000000, 0xFFFFFF},
      {PixelFormat::Rgb888, 0xFFFFFF, 0x000000, 0x000000},
      {PixelFormat::Rgb888, 0x0F0F00, 0x00F0F0, 0xF0000F},
      {PixelFormat::Rgb888, 0x123456, 0x654321, 0x888888},  // ~0x777777
      {PixelFormat::Rgb565, 0x0000, 0x0000, 0xFFFF},
      {PixelFormat::Rgb565, 0xF800, 0x001F, 0x07E0},
      {PixelFormat::Rgb565, 0x1234, 0x4321, 0xACCA},  // ~0x5335
  };
  for (const auto& c : cases) {
    Surface source = filled(3, 3, c.source, c.format);
    Surface dest = filled(4, 4, c.dest, c.format, 4);
    qj::runBlit(qj::placeBlit(dest, 1, -1, source, BlitMode::NotOr));
    EXPECT_EQ(dest.pixelAt(2, 1), c.want) << std::hex << c.source << " " << c.dest;
    EXPECT_EQ(dest.pixelAt(0, 0), c.dest);  // outside the source
    EXPECT_EQ(dest.pixelAt(2, 2), c.dest);
    expectPaddingKept(dest);
  }
}
