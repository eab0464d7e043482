// Every pixel of discs, long fills, keyed copies and clipped text checked against the rule
// it follows, on both formats and on padded rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/surface.h"
#include "graphics/font.h"
#include "graphics/pixels/raster.h"

using qj::Paint;
using qj::PixelFormat;
using qj::Surface;

namespace {

// The 16-bit format cannot hold this colour exactly, so the tests compare stored pixels through
// pixelOf and not colours.
constexpr int kInk = 0x3377CC;
constexpr std::uint8_t kPaddingByte = 0xA5;

struct Layout {
  PixelFormat format;
  int padding;  // bytes after each row
};
const Layout kLayouts[] = {
    {PixelFormat::Rgb888, 0}, {PixelFormat::Rgb888, 4}, {PixelFormat::Rgb888, 12},
    {PixelFormat::Rgb565, 0}, {PixelFormat::Rgb565, 4},
};

std::string nameOf(const Layout& l) {
  return std::string(l.format == PixelFormat::Rgb888 ? "888" : "565") + " padding " +
         std::to_string(l.padding);
}

// A black surface whose padding bytes are marked, so that writes there show.
Surface marked(int w, int h, const Layout& l) {
  Surface s = Surface::make(w, h, l.format, l.padding);
  for (int y = 0; y < h; ++y)
    std::fill(s.row(y) + w * s.bytesPerPixel(), s.row(y) + s.pitch, kPaddingByte);
  return s;
}

// A failed ASSERT leaves only this helper and the calling test goes on, so the message carries the
// caller's description of the case.
void expectPaddingKept(const Surface& s, const std::string& what) {
  for (int y = 0; y < s.height; ++y)
    for (int i = s.width * s.bytesPerPixel(); i < s.pitch; ++i)
      ASSERT_EQ(s.row(y)[i], kPaddingByte) << what << ": row " << y << " byte " << i;
}

// True when the pixel's centre lies within r of the corner (cx, cy).
bool inDisc(std::int64_t cx, std::int64_t cy, std::int64_t r, int x, int y) {
  // Centres lie at half pixels, so both sides are doubled to stay in integers: (2(x - cx) + 1)² +
  // (2(y - cy) + 1)² <= 4r². For r = 1 at (20, 20), pixel (20, 20) gives 1 + 1 <= 4 and is in;
  // (21, 20) gives 9 + 1 and is out. The far centres and huge radii reach about 2^64 here, more
  // than 64 bits can hold.
  const __int128 a = 2 * (__int128(x) - cx) + 1, b = 2 * (__int128(y) - cy) + 1;
  return a * a + b * b <= __int128(4) * r * r;
}

}  // namespace

TEST(PixelRules, DiscsCoverExactlyThePixelsWhoseCentresLieWithinTheRadius) {
  constexpr int kW = 70, kH = 40;
  // Held in 64 bits so that sums such as kH + huge do not overflow int.
  const std::int64_t big = std::int64_t(1) << 24, huge = INT32_MAX;
  const struct { std::int64_t cx, cy, r; } cases[] = {
      {20, 20, 1}, {20, 20, 2}, {35, 20, 3}, {30, 18, 13}, {35, 20, 33},  // whole or cut
      {-5, 10, 12}, {72, -3, 9}, {10, 45, 8}, {35, 20, 200},              // centre off the surface
      // rims of huge discs crossing the surface from above, below, the left and the right
      {35, big - 1 - 3, big - 1}, {35, big - 3, big}, {35, big + 1 - 3, big + 1},
      {35, kH - big + 5, big}, {big - 10, 20, big}, {kW - big + 10, 20, big + 1},
      {35, huge - 2, huge}, {-huge + 30, 20, huge}, {35, kH + huge - 20, huge},
      {INT32_MIN, INT32_MAX, 1000},  // far away
  };
  for (const Layout& l : kLayouts)
    for (const auto& c : cases) {
      Surface s = marked(kW, kH, l);
      qj::fillCircle(s, c.cx, c.cy, c.r, Paint{s.pixelOf(kInk), false}, false);
      const std::string what = nameOf(l) + " disc " + std::to_string(c.cx) + "," +
                               std::to_string(c.cy) + " r " + std::to_string(c.r);
      // The two sides are compared as truth values, so a missing pixel fails just as an extra one
      // does.
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
          ASSERT_EQ(s.pixelAt(x, y) == s.pixelOf(kInk), inDisc(c.cx, c.cy, c.r, x, y))
              << what << " at " << x << "," << y;
      expectPaddingKept(s, what);
    }
}

TEST(PixelRules, BoxesOfEveryRunLengthFillOnlyTheirPixels) {
  constexpr int kW = 150, kH = 6;
  for (const Layout& l : kLayouts)
    for (int x : {-3, 0, 1, 2, 3, 5})
      for (int w : {1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 63, 64, 65, 66, 100, 149, 200}) {
        // Each box gets a fresh surface, or ink from an earlier, wider box would hide a missing
        // pixel.
        Surface s = marked(kW, kH, l);
        qj::fillBox(s, x, 1, w, 4, Paint{s.pixelOf(kInk), false}, false);
        const std::string what = nameOf(l) + " box x " + std::to_string(x) + " w " +
                                 std::to_string(w);
        for (int py = 0; py < kH; ++py)
          for (int px = 0; px < kW; ++px) {
            // The box is rows 1 to 4 of 6, which leaves a row above and below to catch overruns.
            // Columns may be cut: x = -3 with w = 2 shows nothing, and x = 5 with w = 149 is cut
            // at column 150.
            const bool inside = px >= x && px < x + w && py >= 1 && py <= 4;
            ASSERT_EQ(s.pixelAt(px, py), inside ? s.pixelOf(kInk) : 0u)
                << what << " at " << px << "," << py;
          }
        expectPaddingKept(s, what);
      }
}

TEST(PixelRules, KeyedCopiesSkipTheKeyInRowsOfEveryLength) {
  for (const Layout& l : kLayouts)
    for (int w : {1, 3, 4, 7, 8, 9, 15, 16, 17, 31, 33, 100}) {
      // The destination leaves room around the widest sprite: columns 2 to 101 of 120 and rows 1
      // to 3 of 5.
      Surface sprite = marked(w, 3, l), dest = marked(120, 5, l);
      // Key and ground are stored pixel values in the layout's format, which is what copySurface
      // and pixelAt work with.
      const std::uint32_t key = sprite.pixelOf(0x00FF00), ground = dest.pixelOf(0x0000FF);
      qj::fillSurface(dest, ground);
      // Key pixels in runs and alone, so that vector blocks are mixed, all key or none.
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < w; ++x) {
          // In row 0 columns 0 to 7 are all key, 8 to 23 only at 12, 17 and 22, and 24 to 31 all
          // key again. Each further row shifts the runs by eight columns.
          const bool isKey = (x / 8 + y) % 3 == 0 || x % 5 == 2;
          const std::uint32_t v = isKey ? key : sprite.pixelOf(x * 2 + y * 40 + 1);
          qj::plotPixel(sprite, x, y, Paint{v, false});
        }
      for (bool keyed : {false, true}) {
        // Both passes need untouched ground: the plain one runs first and writes key pixels where
        // the keyed one expects ground.
        Surface out = dest;
        qj::copySurface(out, sprite, 2, 1, keyed, key);
        const std::string what = nameOf(l) + " width " + std::to_string(w) +
                                 (keyed ? " keyed" : " plain");
        for (int y = 0; y < out.height; ++y)
          for (int x = 0; x < out.width; ++x) {
            const bool covered = x >= 2 && x < 2 + w && y >= 1 && y < 4;
            std::uint32_t want = ground;
            if (covered) {
              const std::uint32_t v = sprite.pixelAt(x - 2, y - 1);
              // Without keying the key is an ordinary pixel and must be copied too.
              want = keyed && v == key ? ground : v;
            }
            ASSERT_EQ(out.pixelAt(x, y), want) << what << " at " << x << "," << y;
          }
        expectPaddingKept(out, what);
      }
    }
}

// Text cut by any edge shows exactly the part of the uncut text that lies on the surface.
TEST(PixelRules, ClippedTextIsTheVisiblePartOfTheWholeText) {
  const qj::Font& font = qj::Font::standard();
  const std::string text = "Quickjolt 0123 gjpqy";
  const int w = font.widthOf(text), h = font.height();
  // With no width, blank surfaces would be compared and the test would pass without checking any
  // text.
  ASSERT_GT(w, 0);
  for (const Layout& l : kLayouts) {
    // The reference has a margin of 10 pixels on every side, so the text drawn at (10, 10) is not
    // cut.
    Surface whole = marked(w + 20, h + 20, l);
    font.draw(whole, 10, 10, text, kInk, 0xFFFFFF, false);
    // Offsets are where the text starts on the small surface. The last pair leaves only the text's
    // final 5 columns and 4 rows, in the top-left corner.
    const int offsets[][2] = {{-6, 3}, {4, -5}, {w - 30, 2}, {3, h - 6}, {-w + 5, -h + 4}};
    for (auto [dx, dy] : offsets) {
      Surface part = marked(40, 20, l);
      font.draw(part, dx, dy, text, kInk, 0xFFFFFF, false);
      const std::string what = nameOf(l) + " text at " + std::to_string(dx) + "," +
                               std::to_string(dy);
      for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x) {
          // Moves a pixel from the cut text's position to the reference's. With dx = -6, column 0
          // shows text column 6, which the reference holds at column 16.
          const int wx = x - dx + 10, wy = y - dy + 10;
          // Pixels that map outside the reference lie beyond its margin, so no text can reach them
          // and they must still be black.
          const bool onWhole = wx >= 0 && wy >= 0 && wx < whole.width && wy < whole.height;
          ASSERT_EQ(part.pixelAt(x, y), onWhole ? whole.pixelAt(wx, wy) : 0u)
              << what << " at " << x << "," << y;
        }
      expectPaddingKept(part, what);
    }
  }
}

// A face of 8-pixel cells whose glyphs lie within them ('a'), reach out to the left ('l'),
// the right ('r'), above and below ('t'), in coverages of every kind.
std::unique_ptr<qj::Font> reachingFace() {
  std::array<qj::Glyph, 256> glyphs;
  const struct { char c; int left, top, width, rows, advance; } shapes[] = {
      {'a', 1, 1, 3, 4, 5}, {'l', -2, 0, 4, 8, 4}, {'r', 2, 2, 5, 3, 5}, {'t', 0, -2, 3, 12, 4}};
  int next = 0;
  for (const auto& shape : shapes) {
    qj::Glyph& g = glyphs[static_cast<unsigned char>(shape.c)];
    g = qj::Glyph{shape.left, shape.top, shape.width, shape.rows, shape.advance, {}};
    for (int i = 0; i < shape.width * shape.rows; ++i, next += 53)
      g.coverage.push_back(static_cast<std::uint8_t>(i % 3 == 0 ? (i % 2) * 255 : next % 256));
  }
  return qj::Font::fromGlyphs(8, glyphs);
}

// Opaque text is its box filled with the back colour and its glyphs drawn over that, on
// any face, colour and clip: glyphs within their cells and ones reaching out of them, crisp
// and smooth faces, more pairs of colours than a face keeps tables for.
TEST(PixelRules, OpaqueTextIsItsBoxFilledThenItsGlyphsDrawnOver) {
  const std::unique_ptr<qj::Font> reaching = reachingFace();
  const std::unique_ptr<qj::Font> smooth = qj::Font::load("Liberation Sans", 24, false, true);
  const std::unique_ptr<qj::Font> mono = qj::Font::load("Liberation Mono", 17, false, true);
  ASSERT_NE(smooth, nullptr);
  ASSERT_NE(mono, nullptr);
  const struct {
    const qj::Font* font;
    std::vector<std::string> texts;
  } faces[] = {
      {reaching.get(), {"a", "l", "r", "t", "alt", "tar", "ra", "lal", "rr", "ttat", ""}},
      {&qj::Font::standard(), {"Quickjolt 0123", "W"}},
      {smooth.get(), {"Quickjolt", "fjW/y_", "\xC9\xC5"}},
      {mono.get(), {"A", "AjA", "MRV0"}},
  };
  const int colours[][2] = {{0xFFFFFF, 0}, {1, 0}, {0, 0}, {0x3377CC, 0x102030},
                            {0x00FF00, 0x800000}, {0xFFFF00, 0xFFFFFF}};
  const int offsets[][2] = {{4, 3}, {-7, 2}, {30, -5}, {3, 12}, {-200, 0}};
  for (const Layout& l : kLayouts)
    for (int round = 0; round < 2; ++round)
      for (const auto& [font, texts] : faces)
        for (const std::string& text : texts)
          for (const auto& [front, back] : colours)
            for (const auto& [x, y] : offsets) {
              Surface opaque = marked(60, 22, l), reference = marked(60, 22, l);
              for (Surface* s : {&opaque, &reference}) qj::fillSurface(*s, s->pixelOf(0x4080C0));
              const std::int64_t right = font->draw(opaque, x, y, text, front, back, false);
              qj::fillBox(reference, x, y, font->widthOf(text), font->height(),
                          Paint{reference.pixelOf(back), false}, false);
              EXPECT_EQ(font->draw(reference, x, y, text, front, back, true), right);
              const std::string what = nameOf(l) + " \"" + text + "\" at " + std::to_string(x) +
                                       "," + std::to_string(y) + " colours " + std::to_string(front) +
                                       " on " + std::to_string(back);
              for (int py = 0; py < opaque.height; ++py)
                for (int px = 0; px < opaque.width; ++px)
                  ASSERT_EQ(opaque.pixelAt(px, py), reference.pixelAt(px, py))
                      << what << " at " << px << "," << py;
              expectPaddingKept(opaque, what);
            }
}
