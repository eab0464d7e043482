// Which pixels each primitive covers, exactly, on surfaces of both formats.
#include "graphics/pixels/raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>

using qj::Paint;
using qj::PixelFormat;
using qj::Surface;
using Pixels = std::set<std::pair<int, int>>;
using Point = std::pair<int, int>;

namespace {

// Must come out non-zero in both pixel formats, because inked tells drawn pixels from blank ones
// by comparing with 0.
constexpr int kInk = 0x123456;

// The tests rely on a fresh surface holding only zero pixels, which is why they draw on it without
// clearing it first.
Surface blank(int w = 64, int h = 48, PixelFormat f = PixelFormat::Rgb888, int padding = 0) {
  return Surface::make(w, h, f, padding);
}

// The colour goes through the surface's own pixelOf, so a paint fits only surfaces of the same
// format. The false selects plain overwriting instead of inverting.
Paint ink(const Surface& s) { return Paint{s.pixelOf(kInk), false}; }

// Comparing the whole set catches missing and stray pixels alike. A pixel painted with value 0
// would go unseen here.
Pixels inked(const Surface& s) {
  Pixels p;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.pixelAt(x, y) != 0) p.insert({x, y});
  return p;
}

// Both corners are inclusive, so a box of width w starting at x ends at x + w - 1: {3, 4, 5, 2}
// becomes rect(3, 4, 7, 5).
Pixels rect(int x0, int y0, int x1, int y1) {
  Pixels p;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) p.insert({x, y});
  return p;
}

}  // namespace

TEST(FillBox, CoversExactlyItsExtentOrNothing) {
  // The box at -2,-3 of size 4x5 spans columns -2..1 and rows -3..1, leaving rect(0, 0, 1, 1).
  // INT32_MIN + INT32_MAX is -1, so that box ends left of the surface; the one starting at -1000
  // runs far past the right edge and fills the row.
  const struct { int x, y, w, h; Pixels expected; } cases[] = {
      {3, 4, 5, 2, rect(3, 4, 7, 5)},
      {0, 0, 1, 1, rect(0, 0, 0, 0)},
      {-2, -3, 4, 5, rect(0, 0, 1, 1)},          // clipped at the top-left
      {60, 45, 10, 10, rect(60, 45, 63, 47)},    // clipped at the bottom-right
      {5, 5, 0, 3, {}}, {5, 5, 3, -1, {}},       // empty sizes
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, {}},
      {-1000, 10, INT32_MAX, 1, rect(0, 10, 63, 10)},
  };
  for (const auto& c : cases) {
    Surface s = blank();
    qj::fillBox(s, c.x, c.y, c.w, c.h, ink(s), false);
    EXPECT_EQ(inked(s), c.expected) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
}

TEST(FillBox, OutlineIsTheBorderOnly) {
  Surface s = blank();
  qj::fillBox(s, 2, 3, 4, 3, ink(s), true);
  Pixels expected = rect(2, 3, 5, 5);
  // The box spans columns 2..5 and rows 3..5, so its interior is just these two pixels of row 4.
  expected.erase({3, 4});
  expected.erase({4, 4});
  EXPECT_EQ(inked(s), expected);
}

// Runs are written in stores of several pixels that overlap: every length from one pixel
// to past the wide fill's threshold covers exactly its pixels, at every alignment.
TEST(FillBox, RunsOfEveryLengthCoverExactlyTheirPixels) {
  for (PixelFormat format : {PixelFormat::Rgb888, PixelFormat::Rgb565})
    for (int length = 1; length <= 70; ++length)
      for (int x = 0; x < 4; ++x) {
        // The longest run ends at column 3 + 70 - 1 = 72 of 80, and there is a blank row above and
        // below, so a store that overshoots lands on a pixel inked will report.
        Surface s = blank(80, 3, format);
        qj::fillBox(s, x, 1, length, 1, ink(s), false);
        EXPECT_EQ(inked(s), rect(x, 1, x + length - 1, 1)) << length << " from " << x;
      }
}

// A disc covers the pixels whose centres lie within its radius of its centre (a pixel
// corner); discs cut by each edge, or wholly off the surface, keep exactly the part on it.
TEST(FillCircle, DiscsCutByEveryEdgeKeepThePixelsWithinTheRadius) {
  // Some centres come into reach only as r grows: from -3 the first column is touched at r 4, from
  // -12 at r 13. Those at 80, -40 and 90 stay out of reach up to r 14 and must draw nothing.
  const Point centres[] = {{-3, 20}, {-12, 20}, {66, 20}, {80, 20}, {30, -4}, {30, 51},
                           {-5, -5}, {70, 52}, {30, 20}, {-40, 20}, {30, 90}};
  for (PixelFormat format : {PixelFormat::Rgb888, PixelFormat::Rgb565})
    for (const auto& [cx, cy] : centres)
      for (int r = 1; r <= 14; ++r) {
        Surface s = blank(64, 48, format);
        qj::fillCircle(s, cx, cy, r, ink(s), false);
        Pixels expected;
        for (int y = 0; y < s.height; ++y)
          for (int x = 0; x < s.width; ++x) {
            // Pixel centres lie at half coordinates, so everything is doubled to stay in exact
            // integers, and the radius squared becomes 4r². For r 1, offsets of 1 and 1 give 2 <=
            // 4, inside; an offset of 3 gives 9, outside.
            const long dx = 2L * (x - cx) + 1, dy = 2L * (y - cy) + 1;
            if (dx * dx + dy * dy <= 4L * r * r) expected.insert({x, y});
          }
        EXPECT_EQ(inked(s), expected) << "r " << r << " at " << cx << "," << cy;
      }
}

TEST(FillCircle, SmallRadiiHaveExactShapes) {
  Surface one = blank();
  qj::fillCircle(one, 10, 10, 1, ink(one), false);
  EXPECT_EQ(inked(one), rect(9, 9, 10, 10));  // the 2 x 2 square

  Surface two = blank();
  qj::fillCircle(two, 10, 10, 2, ink(two), false);
  // In doubled offsets a corner of this 4x4 square gives 9 + 9 = 18 > 16 and drops out, while its
  // neighbour gives 9 + 1 = 10 and stays.
  Pixels expected = rect(8, 8, 11, 11);
  for (Point corner : {Point{8, 8}, Point{11, 8}, Point{8, 11}, Point{11, 11}}) expected.erase(corner);
  EXPECT_EQ(inked(two), expected);

  // INT32_MIN has no positive counterpart in 32 bits, so negating it would overflow.
  for (int r : {0, -1, INT32_MIN}) {
    Surface none = blank();
    qj::fillCircle(none, 10, 10, r, ink(none), false);
    EXPECT_TRUE(inked(none).empty()) << r;
  }
}

TEST(FillCircle, RadiusSixteenSpansThirtyTwoPixelsSymmetrically) {
  Surface s = blank(40, 40);
  qj::fillCircle(s, 16, 16, 16, ink(s), false);
  const Pixels p = inked(s);
  // The starting values lie outside the 40x40 surface, so a disc that drew nothing fails the
  // extent checks below.
  int minX = 99, maxX = -1, minY = 99, maxY = -1;
  for (auto [x, y] : p) {
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
    // Columns 15 and 16 straddle the centre, so x mirrors to 31 - x, and y likewise; swapping x
    // and y checks the diagonal.
    EXPECT_TRUE(p.count({31 - x, y}) && p.count({x, 31 - y}) && p.count({y, x})) << x << "," << y;
  }
  EXPECT_EQ(minX, 0);
  EXPECT_EQ(maxX, 31);
  EXPECT_EQ(minY, 0);
  EXPECT_EQ(maxY, 31);
  EXPECT_FALSE(p.count({0, 0}));    // the corners stay outside
  EXPECT_TRUE(p.count({0, 15}));    // the rim touches the edges mid-way
  EXPECT_TRUE(p.count({16, 0}));
}

// The outline is the disc's own rim: its pixels with a 4-neighbour outside the disc.
TEST(FillCircle, OutlineIsTheRimOfTheDisc) {
  for (int r : {1, 2, 3, 8, 16}) {
    Surface disc = blank(), ring = blank();
    qj::fillCircle(disc, 20, 20, r, ink(disc), false);
    qj::fillCircle(ring, 20, 20, r, ink(ring), true);
    const Pixels full = inked(disc), rim = inked(ring);
    // With an empty disc the loops below would check nothing and pass.
    ASSERT_FALSE(full.empty()) << r;
    for (auto [x, y] : full) {
      const bool edge = !full.count({x - 1, y}) || !full.count({x + 1, y}) ||
                        !full.count({x, y - 1}) || !full.count({x, y + 1});
      EXPECT_EQ(rim.count({x, y}) == 1, edge) << "radius " << r << " at " << x << "," << y;
    }
    // The loop above looks only at pixels of the disc, so this one catches outline pixels lying
    // outside it.
    for (auto p : rim) EXPECT_TRUE(full.count(p)) << r;
  }
  Surface none = blank();
  qj::fillCircle(none, 20, 20, 0, ink(none), true);
  EXPECT_TRUE(inked(none).empty()) << "radius 0 draws nothing";
}

TEST(FillCircle, HugeAndFarAwayCirclesClipWithoutCrashing) {
  Surface s = blank();
  // The doubled test used above would need 4r², close to 2^64 for this radius and too large for a
  // signed 64-bit integer.
  qj::fillCircle(s, 32, 24, INT32_MAX, ink(s), false);
  EXPECT_EQ(inked(s).size(), 64u * 48u);
  Surface far = blank();
  qj::fillCircle(far, INT32_MIN, INT32_MAX, 1000, ink(far), false);
  // The lowest point of this circle is INT32_MIN + INT32_MAX = -1, just above row 0, so even this
  // radius must leave the surface blank.
  qj::fillCircle(far, INT32_MAX, INT32_MIN, INT32_MAX, ink(far), true);
  EXPECT_TRUE(inked(far).empty());
}

// Every octant: both ends drawn, one pixel per step of the longer axis, each step
// moving at most one pixel on the shorter one.
TEST(DrawLine, AllOctantsIncludeBothEnds) {
  const Point from{20, 20};
  // One end in each of the eight octants, then a horizontal, a vertical and two exact diagonals.
  const Point ends[] = {{30, 24}, {24, 30}, {16, 30}, {10, 24}, {10, 16},
                        {16, 10}, {24, 10}, {30, 16}, {30, 20}, {20, 30}, {30, 30}, {10, 10}};
  for (auto [ex, ey] : ends) {
    Surface s = blank();
    qj::drawLine(s, from.first, from.second, ex, ey, ink(s), true);
    const Pixels p = inked(s);
    // The longer axis sets the length: to 30,24 it is 10 steps, hence 11 pixels with both ends. A
    // set holds each position once, so a pixel written twice would not show.
    const int steps = std::max(std::abs(ex - from.first), std::abs(ey - from.second));
    EXPECT_EQ(p.size(), static_cast<std::size_t>(steps + 1)) << ex << "," << ey;
    EXPECT_TRUE(p.count(from));
    EXPECT_TRUE(p.count({ex, ey}));
  }
}

TEST(DrawLine, ExcludedEndDrawsOnePixelLess) {
  // The line of no length has no pixel besides its excluded end, so it must draw nothing.
  const struct { int dx, dy; } cases[] = {{10, 0}, {0, -7}, {-5, 3}, {4, 9}, {1, 1}, {0, 0}};
  for (const auto& c : cases) {
    Surface s = blank();
    qj::drawLine(s, 30, 20, 30 + c.dx, 20 + c.dy, ink(s), false);
    const Pixels p = inked(s);
    const int steps = std::max(std::abs(c.dx), std::abs(c.dy));
    EXPECT_EQ(p.size(), static_cast<std::size_t>(steps)) << c.dx << "," << c.dy;
    if (steps) {
      EXPECT_FALSE(p.count({30 + c.dx, 20 + c.dy}));
    }
  }
}

TEST(DrawLine, HorizontalBarCoversItsColumns) {
  Surface s = blank();
  // With the end excluded, x2 - x1 is the pixel count: 42 - 12 = 30, columns 12 to 41.
  qj::drawLine(s, 12, 7, 12 + 30, 7, ink(s), false);
  EXPECT_EQ(inked(s), rect(12, 7, 41, 7));
}

TEST(DrawLine, ClipsAtEveryEdgeAndFarOutside) {
  // A clipped line keeps exactly the pixels the unclipped one has on the surface.
  const struct { std::int64_t x1, y1, x2, y2; } cases[] = {
      {-10, 5, 80, 40},  {5, -20, 40, 70},  {70, 10, -6, 30}, {30, 60, 10, -12},
      {INT32_MIN, 20, INT32_MAX, 20}, {20, INT32_MAX, 20, INT32_MIN},
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {-500, -500, -1, -1}};
  for (const auto& c : cases) {
    Surface s = blank();
    qj::drawLine(s, c.x1, c.y1, c.x2, c.y2, ink(s), true);
    const Pixels p = inked(s);
    // Lines spanning the 32-bit range cannot fit a reference surface, so here they only have to
    // run; the horizontal one is checked at the end. The 64-bit coordinates keep these differences
    // from overflowing.
    if (std::max(std::llabs(c.x2 - c.x1), std::llabs(c.y2 - c.y1)) < 100000) {
      // Shifting both ends by 500 keeps the slope and brings coordinates from -500 to 699 onto
      // this surface, so the reference line is not clipped. A new case outside that range would
      // break the comparison.
      Surface big = blank(1200, 1200);
      qj::drawLine(big, c.x1 + 500, c.y1 + 500, c.x2 + 500, c.y2 + 500, ink(big), true);
      Pixels expected;
      for (auto [x, y] : inked(big))
        if (x >= 500 && x < 564 && y >= 500 && y < 548) expected.insert({x - 500, y - 500});
      EXPECT_EQ(p, expected) << c.x1 << "," << c.y1;
    }
  }
  Surface row = blank();
  qj::drawLine(row, INT32_MIN, 20, INT32_MAX, 20, ink(row), true);
  EXPECT_EQ(inked(row), rect(0, 20, 63, 20));
}

TEST(InvertMode, FlipsTheDestinationBits) {
  for (PixelFormat f : {PixelFormat::Rgb888, PixelFormat::Rgb565}) {
    Surface s = blank(8, 8, f);
    // The pixel value 0 plays no part in the result: black still turns white, and a second
    // inversion brings 0 back.
    const Paint invert{0, true};
    qj::fillBox(s, 0, 0, 4, 1, invert, false);
    // Going through colourOf lets one expected value serve both formats, whose raw white pixels
    // differ.
    EXPECT_EQ(s.colourOf(s.pixelAt(0, 0)), 0xFFFFFF);
    qj::plotPixel(s, 0, 0, invert);
    EXPECT_EQ(s.pixelAt(0, 0), 0u);
    EXPECT_EQ(s.colourOf(s.pixelAt(3, 0)), 0xFFFFFF);
  }
}

TEST(Formats, SixteenBitsQuantiseLikeAFiveSixFiveMode) {
  Surface s = blank(4, 4, PixelFormat::Rgb565);
  EXPECT_EQ(s.pixelOf(0), s.pixelOf(1));  // red 1 falls to 0
  EXPECT_EQ(s.pixelOf(0xFFFFFF), 0xFFFFu);
  // A colour keeps red in its low byte, whereas the pixel keeps it in the top five bits.
  EXPECT_EQ(s.pixelOf(0x0000FF), 0xF800u);
  EXPECT_EQ(s.pixelOf(0x00FF00), 0x07E0u);
  EXPECT_EQ(s.pixelOf(0xFF0000), 0x001Fu);
  // Full five- and six-bit channels must widen to 255, not to 248 or 252.
  EXPECT_EQ(s.colourOf(s.pixelOf(0xFFFFFF)), 0xFFFFFF);
  Surface t = blank(4, 4, PixelFormat::Rgb888);
  EXPECT_EQ(t.pixelOf(0x332211), 0x112233u);
  EXPECT_EQ(t.colourOf(0x112233u), 0x332211);
}

TEST(Padding, RowPaddingIsNeverWritten) {
  // Five 16-bit pixels take 10 bytes and the padding of 3 rounds up to 4, giving 14. Below, 20
  // bytes plus 6 rounded up to 8 give 28.
  EXPECT_EQ(blank(5, 5, PixelFormat::Rgb565, 3).pitch, 14);  // padding in whole 32-bit words
  EXPECT_EQ(blank(5, 5, PixelFormat::Rgb888, 6).pitch, 28);
  Surface s = blank(10, 5, PixelFormat::Rgb888, 12);
  ASSERT_EQ(s.pitch, 52);
  // The marker must go in before any drawing. Ten pixels take bytes 0 to 39 of a row, so bytes 40
  // to 51 must still hold it after every primitive has run past the edges.
  std::fill(s.storage.begin(), s.storage.end(), 0xAB);
  qj::fillSurface(s, 0);
  qj::fillBox(s, -5, -5, 100, 100, ink(s), false);
  qj::drawLine(s, -5, 2, 100, 2, ink(s), true);
  qj::fillCircle(s, 5, 2, 50, ink(s), false);
  for (int y = 0; y < 5; ++y)
    for (int i = 40; i < 52; ++i) EXPECT_EQ(s.row(y)[i], 0xAB) << y << "," << i;
}

TEST(CopySurface, PlainAndKeyedCopiesClip) {
  Surface sprite = blank(4, 3);
  qj::fillSurface(sprite, 0x00FF00);
  qj::plotPixel(sprite, 1, 1, Paint{0, false});  // a key-coloured hole
  for (bool keyed : {false, true}) {
    Surface dest = blank(10, 10);
    qj::fillSurface(dest, 0x0000FF);
    // At 7,-1 the 4x3 sprite loses its top row and last column, leaving columns 7..9 of rows 0..1.
    // Its hole at 1,1 lands on 8,0, where a keyed copy shows the background and a plain one writes
    // 0.
    qj::copySurface(dest, sprite, 7, -1, keyed, 0);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        const bool covered = x >= 7 && y <= 1;
        const bool hole = x == 8 && y == 0;
        std::uint32_t want = covered ? 0x00FF00 : 0x0000FF;
        if (hole) want = keyed ? 0x0000FF : 0;
        EXPECT_EQ(dest.pixelAt(x, y), want) << keyed << " " << x << "," << y;
      }
  }
  Surface dest = blank(10, 10);
  qj::copySurface(dest, sprite, INT32_MIN, INT32_MAX, false, 0);
  EXPECT_TRUE(inked(dest).empty());
}
