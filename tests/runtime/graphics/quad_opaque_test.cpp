// Rows of a quad cut to where its texture's visible texels lie: the bounds of those texels,
// and that a cut draw gives every pixel exactly what the whole rows give it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/surface.h"
#include "graphics/pixels/quad_opaque.h"
#include "graphics/pixels/quad_raster.h"

namespace {

using qj::BlendFactor;
using qj::PixelFormat;
using qj::QuadCorners;
using qj::QuadFilter;
using qj::QuadPoint;
using qj::QuadStyle;
using qj::Surface;

// The texels are stored row by row, so (x, y) is at y * width + x. The name only labels failures.
struct Texture {
  std::string name;
  int width, height;
  // The bounds and the quad textures are made from a plain pointer into this vector, so it must
  // stay alive and unresized while they draw.
  std::vector<std::uint32_t> texels;
};

// Texels visible where `visible` says, each a colour of its own (alpha below 255 where
// `faint` says).
Texture textureOf(std::string name, int w, int h, const std::function<bool(int, int)>& visible,
                  const std::function<bool(int, int)>& faint = [](int, int) { return false; }) {
  Texture t{std::move(name), w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Red follows x, green follows y and blue mixes both, so a texel fetched from the wrong
      // place changes the pixel. Texel (0, 0) gives 11, 7, 3, which is 0xFF0B0703 when visible.
      const std::uint32_t colour = ((37u * x + 11) & 0xFF) << 16 | ((53u * y + 7) & 0xFF) << 8 | ((x * 9 + y * 5 + 3) & 0xFF);
      // An invisible texel is zero in its colour as well as its alpha. A faint one has alpha 0x40,
      // and the mask holds each channel to 0x3F, so no channel exceeds the alpha.
      t.texels.push_back(!visible(x, y) ? 0 : faint(x, y) ? 0x40000000u | (colour & 0x3F3F3F) : 0xFF000000u | colour);
    }
  return t;
}

// The disc must stay first and 32 by 32, because a later test takes it by index. The others put
// visible texels at the edges, around a hole, along a diagonal or nowhere.
std::vector<Texture> textures() {
  auto disc = [](int r) {
    return [r](int x, int y) { return (x - r) * (x - r) + (y - r) * (y - r) < r * r; };
  };
  return {
      textureOf("disc", 32, 32, disc(16)),
      textureOf("ring", 24, 24, [](int x, int y) {
        const int d = (x - 12) * (x - 12) + (y - 12) * (y - 12);
        return d < 144 && d >= 36;
      }),
      textureOf("edges", 16, 12, [](int x, int y) { return (x == 0 && y > 4) || (y == 11 && x < 6) || (x == 15 && y == 3); }),
      textureOf("corner texel", 9, 7, [](int x, int y) { return x == 8 && y == 0; }),
      textureOf("one texel", 1, 1, [](int, int) { return true; }),
      textureOf("inner texel", 6, 5, [](int x, int y) { return x == 2 && y == 3; }),
      textureOf("diagonal", 20, 20, [](int x, int y) { return std::abs(x - y) < 2; }),
      textureOf("faint disc", 32, 32, disc(16), [](int x, int) { return x % 3 == 0; }),
      textureOf("nothing", 8, 8, [](int, int) { return false; }),
  };
}

// Corners run top-left, top-right, bottom-right, bottom-left before the turn; with y pointing
// down, positive degrees turn clockwise. A 64 by 64 quad about (40, 40) starts at (8, 8) for 0
// degrees and at about (72, 8) for 90.
QuadCorners turned(double cx, double cy, double w, double h, double degrees) {
  const double r = degrees * M_PI / 180, c = std::cos(r), s = std::sin(r);
  const double dx[4] = {-w / 2, w / 2, w / 2, -w / 2}, dy[4] = {-h / 2, -h / 2, h / 2, h / 2};
  QuadCorners q;
  for (int i = 0; i < 4; ++i) q[i] = QuadPoint{cx + dx[i] * c - dy[i] * s, cy + dx[i] * s + dy[i] * c};
  return q;
}

// Quads of every kind a show makes: turned at any angle and at the quarter turns,
// stretched and squeezed, mirrored, warped, partly off the surface, tiny and huge.
std::vector<QuadCorners> quads() {
  // The fixed seed repeats the same shapes on each run of a build, so the quad number in a failure
  // finds its shape again. A draw added in the middle changes the shapes after it.
  std::mt19937 random(11);
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<>(a, b)(random); };
  std::vector<QuadCorners> out;
  for (double degrees : {0.0, 90.0, 180.0, 270.0, 45.0, 0.001, 359.999})
    out.push_back(turned(uniform(20, 60), uniform(20, 60), uniform(8, 70), uniform(8, 70), degrees));
  for (int i = 0; i < 60; ++i)
    out.push_back(turned(uniform(-10, 90), uniform(-10, 90), uniform(1, 120), uniform(1, 120), uniform(0, 360)));
  for (int i = 0; i < 10; ++i) {  // mirrored: corners in the other turning order
    QuadCorners q = turned(uniform(20, 60), uniform(20, 60), uniform(5, 60), uniform(5, 60), uniform(0, 360));
    std::swap(q[0], q[1]);
    std::swap(q[2], q[3]);
    out.push_back(q);
  }
  for (int i = 0; i < 20; ++i) {  // warped
    QuadCorners q;
    // Each corner moves on its own by up to 15, so opposite sides need not stay parallel. The left
    // corners stay below x = 25 and the right ones at 55 or more, so the sides never swap.
    for (int k = 0; k < 4; ++k) {
      const double cx[4] = {10, 70, 70, 10}, cy[4] = {10, 10, 70, 70};
      q[k] = QuadPoint{cx[k] + uniform(-15, 15), cy[k] + uniform(-15, 15)};
    }
    out.push_back(q);
  }
  out.push_back(turned(40, 40, 0.6, 0.6, 30));        // under a pixel
  out.push_back(turned(40, 40, 3000, 2000, 17));      // far larger than the surface
  out.push_back(turned(40, 40, 90, 0.8, 63));         // a sliver
  return out;
}

struct Blend {
  const char* name;
  int alpha;
  BlendFactor source, destination;
};
// The first two rows differ only in alpha, the last also in its destination factor, so cut rows
// are compared under full, partial and differently weighted blending.
constexpr Blend kBlends[] = {
    {"opaque", 255, BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha},
    {"over", 100, BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha},
    {"additive", 200, BlendFactor::SourceAlpha, BlendFactor::DestinationAlpha},
};

Surface background(PixelFormat format) {
  Surface s = Surface::make(80, 80, format);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      // The values vary along rows and columns, so a wrongly blended pixel stands out. The sum
      // adds at most 79 * 8 = 632, so the low 16 bits kept for Rgb565 run from 0x4060 to 0x42D8
      // without wrapping.
      const std::uint32_t p = 0x00204060u + std::uint32_t(x * 3 + y * 5);
      if (format == PixelFormat::Rgb888) reinterpret_cast<std::uint32_t*>(s.row(y))[x] = p;
      else reinterpret_cast<std::uint16_t*>(s.row(y))[x] = static_cast<std::uint16_t>(p);
    }
  return s;
}

bool same(const Surface& a, const Surface& b) {
  return a.storage.size() == b.storage.size() &&
         std::memcmp(a.storage.data(), b.storage.data(), a.storage.size()) == 0;
}

}  // namespace

// Each shape is drawn twice on equal backgrounds, with and without the bounds, and the surfaces
// must match byte for byte. The uncut draw serves as the reference, so no expected colours are
// written down here.
TEST(QuadOpaque, CutRowsDrawEveryPixelAsWholeRowsDo) {
  const std::vector<QuadCorners> shapes = quads();
  for (const Texture& t : textures()) {
    const qj::QuadOpaqueBounds bounds = qj::quadOpaqueBoundsOf(t.texels.data(), t.width, t.height);
    // This must be worked out per texture: the faint disc has texels of alpha 0x40 and gives
    // false, while a texture of nothing but zeros still gives true.
    const bool solid = std::all_of(t.texels.begin(), t.texels.end(),
                                   [](std::uint32_t texel) { return texel == 0 || texel >> 24 == 255; });
    const qj::QuadTexture whole{t.width, t.height, t.texels.data(), false, solid};
    // The texture holds only the address of the bounds, so they have to outlive the draws below.
    const qj::QuadTexture cut{t.width, t.height, t.texels.data(), false, solid, &bounds};
    for (PixelFormat format : {PixelFormat::Rgb888, PixelFormat::Rgb565})
      for (QuadFilter filter : {QuadFilter::Nearest, QuadFilter::Bilinear})
        for (const Blend& blend : kBlends)
          for (std::size_t i = 0; i < shapes.size(); ++i) {
            QuadStyle style;
            style.filter = filter;
            style.alpha = blend.alpha;
            style.source = blend.source;
            style.destination = blend.destination;
            Surface expected = background(format), drawn = background(format);
            qj::drawQuad(expected, whole, shapes[i], style);
            qj::drawQuad(drawn, cut, shapes[i], style);
            EXPECT_TRUE(same(expected, drawn)) << t.name << ", quad " << i << ", filter " << int(filter)
                                               << ", " << blend.name << ", format " << int(format);
          }
  }
}

TEST(QuadOpaque, CutRowsLeaveOutThePixelsBeyondTheVisibleTexels) {
  // The bounds of a disc over a texture visible everywhere: the corners stay undrawn,
  // the disc is drawn.
  const Texture disc = textures()[0];
  // Drawing the disc itself could not tell a skipped pixel from a transparent one. With a texture
  // visible everywhere, a pixel left unchanged was left out by the bounds.
  const Texture full = textureOf("full", 32, 32, [](int, int) { return true; });
  const qj::QuadOpaqueBounds bounds = qj::quadOpaqueBoundsOf(disc.texels.data(), 32, 32);
  EXPECT_FALSE(bounds.whole);
  for (double degrees : {0.0, 30.0}) {
    Surface s = background(PixelFormat::Rgb888);
    const Surface before = background(PixelFormat::Rgb888);
    qj::drawQuad(s, {32, 32, full.texels.data(), false, false, &bounds}, turned(40, 40, 64, 64, degrees), QuadStyle{});
    // Without this check a draw that did nothing would pass the corner checks.
    EXPECT_NE(s.pixelAt(40, 40), before.pixelAt(40, 40));
    for (double corner : {45.0, 135.0, 225.0, 315.0}) {
      // The quad shows each texel as 2 by 2 pixels, so the disc reaches 32 from the centre and the
      // quad's corners about 45; 40 lies between. At 0 degrees pixel (68, 68) samples u = v =
      // 30.25, within the texture's 32, but the sum 60.5 is past the disc's diagonal reach of 56,
      // or 57 with bilinear filtering.
      const double r = (corner + degrees) * M_PI / 180;
      const int x = int(40 + 40 * std::cos(r)), y = int(40 + 40 * std::sin(r));
      EXPECT_EQ(s.pixelAt(x, y), before.pixelAt(x, y)) << degrees << " corner " << corner;
    }
  }
}

TEST(QuadOpaque, BoundsReachAsFarAsTheFilterAndTheClampingAtTheEdges) {
  struct Case {
    const char* name;
    int x, y;
    QuadFilter filter;
    // Bilinear filtering reaches half a texel further than nearest on inner sides. On a side at
    // the texture's edge, both run one whole texel outside it: to -1, or to 7 and 6 for this 6 by
    // 5 texture.
    double u0, u1, v0, v1;  // the sample points that may take the texel
  };
  const Case cases[] = {
      {"inner, nearest", 2, 3, QuadFilter::Nearest, 2, 3, 3, 4},
      {"inner, bilinear", 2, 3, QuadFilter::Bilinear, 1.5, 3.5, 2.5, 4.5},
      {"top-left, nearest", 0, 0, QuadFilter::Nearest, -1, 1, -1, 1},
      {"top-left, bilinear", 0, 0, QuadFilter::Bilinear, -1, 1.5, -1, 1.5},
      {"bottom-right, nearest", 5, 4, QuadFilter::Nearest, 5, 7, 4, 6},
      {"bottom-right, bilinear", 5, 4, QuadFilter::Bilinear, 4.5, 7, 3.5, 6},
  };
  for (const Case& c : cases) {
    const Texture t = textureOf(c.name, 6, 5, [&](int x, int y) { return x == c.x && y == c.y; });
    const qj::QuadOpaqueBounds b = qj::quadOpaqueBoundsOf(t.texels.data(), 6, 5);
    // The bounds are kept per filter, nearest at index 0 and bilinear at 1.
    const int f = c.filter == QuadFilter::Nearest ? 0 : 1;
    EXPECT_FALSE(b.none);
    EXPECT_FALSE(b.whole);
    // The four projections are u, v, u + v and u - v. The smallest u - v pairs the lowest u with
    // the highest v: the inner bilinear case gives 1.5 - 4.5 = -3, and its largest is 3.5 - 2.5 =
    // 1.
    const double low[4] = {c.u0, c.v0, c.u0 + c.v0, c.u0 - c.v1};
    const double high[4] = {c.u1, c.v1, c.u1 + c.v1, c.u1 - c.v0};
    for (int j = 0; j < 4; ++j) {
      // Exact comparison works because these limits are whole or half numbers, which floating
      // point holds without rounding.
      EXPECT_EQ(b.low[f][j], low[j]) << c.name << " projection " << j;
      EXPECT_EQ(b.high[f][j], high[j]) << c.name << " projection " << j;
    }
  }
  const Texture nothing = textureOf("nothing", 3, 3, [](int, int) { return false; });
  EXPECT_TRUE(qj::quadOpaqueBoundsOf(nothing.texels.data(), 3, 3).none);
  // Four corner texels are enough to push all four projections to their limits, so the bounds
  // count as whole although 12 of the 16 texels are invisible.
  const Texture corners = textureOf("corners", 4, 4, [](int x, int y) { return (x == 0 || x == 3) && (y == 0 || y == 3); });
  EXPECT_TRUE(qj::quadOpaqueBoundsOf(corners.texels.data(), 4, 4).whole);
}
