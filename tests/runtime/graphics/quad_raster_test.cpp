// Textured quads: which pixels a quad covers, where it samples the texture, how
// nearest and bilinear texels, key-colour texels, alpha and blend factors come out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/surface.h"
#include "graphics/pixels/quad_raster.h"

namespace {

using qj::BlendFactor;
using qj::PixelFormat;
using qj::QuadCorners;
using qj::QuadFilter;
using qj::QuadPoint;
using qj::QuadStyle;
using qj::Surface;

// A texture with every texel different, optionally with key-colour (transparent) texels.
struct TestTexture {
  int width, height;
  std::vector<std::uint32_t> texels;
  qj::QuadTexture view() const { return {width, height, texels.data()}; }
  std::uint32_t colourAt(int x, int y) const { return texels[y * width + x] & 0xFFFFFF; }
};

TestTexture distinctTexture(int w, int h) {
  TestTexture t{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t.texels.push_back(0xFF000000u | (37u * x + 11) << 16 | (53u * y + 7) << 8 | (x * 9 + y * 5));
  return t;
}

QuadCorners rectangle(double x, double y, double w, double h) {
  return {QuadPoint{x, y}, QuadPoint{x + w, y}, QuadPoint{x + w, y + h}, QuadPoint{x, y + h}};
}

Surface filled(int w, int h, std::uint32_t pixel, PixelFormat format = PixelFormat::Rgb888) {
  Surface s = Surface::make(w, h, format);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (format == PixelFormat::Rgb888) reinterpret_cast<std::uint32_t*>(s.row(y))[x] = pixel;
      else reinterpret_cast<std::uint16_t*>(s.row(y))[x] = static_cast<std::uint16_t>(pixel);
    }
  return s;
}

QuadStyle style(QuadFilter filter, int alpha = 255) {
  QuadStyle s;
  s.filter = filter;
  s.alpha = alpha;
  return s;
}

// Mixes like the bilinear filter: a + (b - a) * f / 256 per channel, f the weight of b.
std::uint32_t mixed(std::uint32_t a, std::uint32_t b, int f) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= (((a >> shift & 0xFF) * (256 - f) + (b >> shift & 0xFF) * f) >> 8) << shift;
  return out;
}

}  // namespace

TEST(QuadRaster, UnturnedQuadOfTheTextureSizeReproducesItsTexelsExactly) {
  const TestTexture t = distinctTexture(7, 5);
  for (QuadFilter filter : {QuadFilter::Nearest, QuadFilter::Bilinear}) {
    Surface s = filled(12, 9, 0x123456);
    qj::drawQuad(s, t.view(), rectangle(3, 2, 7, 5), style(filter));
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 12; ++x) {
        const bool inside = x >= 3 && x < 10 && y >= 2 && y < 7;
        EXPECT_EQ(s.pixelAt(x, y), inside ? t.colourAt(x - 3, y - 2) : 0x123456u)
            << x << "," << y << " filter " << int(filter);
      }
  }
}

TEST(QuadRaster, PixelsAreSampledAtTheirCentres) {
  // Twice the size: pixel centres 0.5 and 1.5 map to texel coordinates 0.25 and 0.75.
  const TestTexture t = distinctTexture(2, 2);
  Surface s = filled(4, 4, 0);
  qj::drawQuad(s, t.view(), rectangle(0, 0, 4, 4), style(QuadFilter::Nearest));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(s.pixelAt(x, y), t.colourAt(x / 2, y / 2)) << x << "," << y;

  // A quad from 0.5 to 2.5 covers the pixels whose centres lie inside: 0 and 1.
  Surface edge = filled(4, 4, 0);
  qj::drawQuad(edge, t.view(), rectangle(0.5, 0.5, 2, 2), style(QuadFilter::Nearest));
  EXPECT_NE(edge.pixelAt(0, 0), 0u);
  EXPECT_NE(edge.pixelAt(1, 1), 0u);
  EXPECT_EQ(edge.pixelAt(2, 1), 0u);
  EXPECT_EQ(edge.pixelAt(1, 2), 0u);
}

TEST(QuadRaster, BilinearWeighsTheFourNearestTexelsAndClampsAtTheEdges) {
  // 2 x 1 texels stretched to 4 x 1: centres at texel coordinates 0.25, 0.75, 1.25, 1.75.
  TestTexture t{2, 1, {0xFF102030u, 0xFFF0E0D0u}};
  Surface s = filled(4, 1, 0);
  qj::drawQuad(s, t.view(), rectangle(0, 0, 4, 1), style(QuadFilter::Bilinear));
  const std::uint32_t a = t.colourAt(0, 0), b = t.colourAt(1, 0);
  EXPECT_EQ(s.pixelAt(0, 0), a);                 // before the first centre: clamped
  EXPECT_EQ(s.pixelAt(1, 0), mixed(a, b, 64));   // a quarter of the way to b
  EXPECT_EQ(s.pixelAt(2, 0), mixed(a, b, 192));
  EXPECT_EQ(s.pixelAt(3, 0), b);                 // past the last centre: clamped
}

TEST(QuadRaster, KeyColourTexelsAreTransparent) {
  TestTexture t = distinctTexture(3, 1);
  t.texels[1] = 0;  // a key-colour texel
  Surface s = filled(3, 1, 0x0000FF);
  qj::drawQuad(s, t.view(), rectangle(0, 0, 3, 1), style(QuadFilter::Nearest));
  EXPECT_EQ(s.pixelAt(0, 0), t.colourAt(0, 0));
  EXPECT_EQ(s.pixelAt(1, 0), 0x0000FFu);
  EXPECT_EQ(s.pixelAt(2, 0), t.colourAt(2, 0));

  // Bilinear: a sample half on the key texel shows half coverage, blended over the pixel.
  TestTexture pair{2, 1, {0xFFFF0000u, 0}};
  Surface b = filled(4, 1, 0x0000FF);
  qj::drawQuad(b, pair.view(), rectangle(0, 0, 4, 1), style(QuadFilter::Bilinear));
  EXPECT_EQ(b.pixelAt(0, 0), 0xFF0000u);
  EXPECT_EQ(b.pixelAt(3, 0), 0x0000FFu);  // wholly on the key texel
  const std::uint32_t half = b.pixelAt(1, 0);  // 3/4 red coverage over blue
  EXPECT_EQ(half >> 16 & 0xFF, 191u);
  EXPECT_EQ(half & 0xFF, 64u);
}

TEST(QuadRaster, AlphaBlendsOverThePixelWithOneRounding) {
  const struct { int alpha; std::uint32_t expected; } cases[] = {
      {0, 0x204080u}, {128, 0x902040u}, {255, 0xFF0000u}, {1, 0x21407Fu}};
  TestTexture t{1, 1, {0xFFFF0000u}};
  for (QuadFilter filter : {QuadFilter::Nearest, QuadFilter::Bilinear})
    for (const auto& c : cases) {
      Surface s = filled(1, 1, 0x204080);
      qj::drawQuad(s, t.view(), rectangle(0, 0, 1, 1), style(filter, c.alpha));
      EXPECT_EQ(s.pixelAt(0, 0), c.expected) << "alpha " << c.alpha;
    }
}

TEST(QuadRaster, QuadsThatShareAnEdgeShareNoPixel) {
  // Two translucent quads side by side, turned and untangled: a pixel drawn twice
  // would come out brighter than the others.
  TestTexture t{1, 1, {0xFFFFFFFFu}};
  Surface s = filled(20, 20, 0);
  const QuadCorners left = {QuadPoint{2.3, 1.7}, QuadPoint{9.6, 3.1}, QuadPoint{8.2, 15.4}, QuadPoint{1.1, 14.2}};
  const QuadCorners right = {QuadPoint{9.6, 3.1}, QuadPoint{18.4, 2.2}, QuadPoint{17.9, 16.8}, QuadPoint{8.2, 15.4}};
  qj::drawQuad(s, t.view(), left, style(QuadFilter::Nearest, 100));
  qj::drawQuad(s, t.view(), right, style(QuadFilter::Nearest, 100));
  int covered = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const std::uint32_t p = s.pixelAt(x, y);
      if (p == 0) continue;
      ++covered;
      EXPECT_EQ(p, 0x646464u) << x << "," << y;
    }
  EXPECT_GT(covered, 150);
}

TEST(QuadRaster, CornersOrderTheTexture) {
  // Corners turned a quarter clockwise: the texture's top-left lands at the top right.
  const TestTexture t = distinctTexture(2, 2);
  Surface s = filled(2, 2, 0);
  const QuadCorners turned = {QuadPoint{2, 0}, QuadPoint{2, 2}, QuadPoint{0, 2}, QuadPoint{0, 0}};
  qj::drawQuad(s, t.view(), turned, style(QuadFilter::Nearest));
  EXPECT_EQ(s.pixelAt(1, 0), t.colourAt(0, 0));
  EXPECT_EQ(s.pixelAt(1, 1), t.colourAt(1, 0));
  EXPECT_EQ(s.pixelAt(0, 1), t.colourAt(1, 1));
  EXPECT_EQ(s.pixelAt(0, 0), t.colourAt(0, 1));
}

TEST(QuadRaster, BlendFactorsAddAndCapAt255) {
  TestTexture t{1, 1, {0xFF80C010u}};
  QuadStyle additive = style(QuadFilter::Nearest, 255);
  additive.source = BlendFactor::SourceAlpha;
  additive.destination = BlendFactor::DestinationAlpha;
  Surface s = filled(1, 1, 0x405060);
  qj::drawQuad(s, t.view(), rectangle(0, 0, 1, 1), additive);
  EXPECT_EQ(s.pixelAt(0, 0), 0xC0FF70u);
  additive.alpha = 128;  // half of the colour added
  Surface half = filled(1, 1, 0x405060);
  qj::drawQuad(half, t.view(), rectangle(0, 0, 1, 1), additive);
  EXPECT_EQ(half.pixelAt(0, 0), 0x80B068u);
}

TEST(QuadRaster, SixteenBitSurfacesTakeTheColourAsTheirFormatHoldsIt) {
  const TestTexture t = distinctTexture(3, 2);
  Surface s = filled(3, 2, 0, PixelFormat::Rgb565);
  qj::drawQuad(s, t.view(), rectangle(0, 0, 3, 2), style(QuadFilter::Nearest));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const std::uint32_t c = t.colourAt(x, y);
      const int colour = int((c >> 16) | (c & 0xFF00) | ((c & 0xFF) << 16));
      EXPECT_EQ(s.pixelAt(x, y), s.pixelOf(colour)) << x << "," << y;
    }
}

TEST(QuadRaster, EmptyFlatAndFarAwayQuadsDrawNothingAndNeverWriteOutside) {
  const TestTexture t = distinctTexture(4, 4);
  Surface s = filled(8, 8, 0x010203);
  const QuadCorners cases[] = {
      rectangle(2, 2, 0, 4),                       // zero wide
      rectangle(2, 2, 4, 0),                       // zero high
      rectangle(1e12, 1e12, 4, 4),                 // far off
      rectangle(-3e9, -3e9, 1.0e9, 1.0e9),         // far off the other way
      {QuadPoint{NAN, 0}, QuadPoint{1, 0}, QuadPoint{1, 1}, QuadPoint{0, 1}},
  };
  for (const QuadCorners& c : cases) qj::drawQuad(s, t.view(), c, style(QuadFilter::Bilinear));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(s.pixelAt(x, y), 0x010203u);
  // A quad far larger than the surface covers all of it.
  qj::drawQuad(s, t.view(), rectangle(-1e6, -1e6, 3e6, 3e6), style(QuadFilter::Bilinear));
  EXPECT_NE(s.pixelAt(0, 0), 0x010203u);
  EXPECT_NE(s.pixelAt(7, 7), 0x010203u);
}

TEST(QuadRaster, PreparedTexelsMarkTheKeyColour) {
  Surface source = Surface::make(2, 1, PixelFormat::Rgb888);
  reinterpret_cast<std::uint32_t*>(source.row(0))[0] = 0x00ABCDEF;
  std::vector<std::uint32_t> texels;
  qj::prepareQuadTexels(source, 0, texels);
  ASSERT_EQ(texels.size(), 2u);
  EXPECT_EQ(texels[0], 0xFFABCDEFu);
  EXPECT_EQ(texels[1], 0u);
}

TEST(QuadRaster, PreparedTexelsTellWhetherTheyAreAllOneColour) {
  Surface source = Surface::make(3, 2, PixelFormat::Rgb888);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) reinterpret_cast<std::uint32_t*>(source.row(y))[x] = 0x00123456;
  std::vector<std::uint32_t> texels;
  EXPECT_TRUE(qj::prepareQuadTexels(source, 0, texels));
  reinterpret_cast<std::uint32_t*>(source.row(1))[2] = 0;  // one key texel
  EXPECT_FALSE(qj::prepareQuadTexels(source, 0, texels));
}

// A one-colour texture is drawn without sampling: the pixels must be those its texels give
// by either filter, turned or not, opaque or blended, at either depth.
TEST(QuadRaster, OneColourTexturesGiveThePixelsTheirTexelsGive) {
  const std::vector<std::uint32_t> texels(16 * 16, 0xFF80C040u);
  const QuadCorners turned = {QuadPoint{20.3, 3.1}, QuadPoint{55.7, 18.2}, QuadPoint{40.6, 53.9},
                              QuadPoint{5.2, 38.8}};
  for (PixelFormat format : {PixelFormat::Rgb888, PixelFormat::Rgb565})
    for (QuadFilter filter : {QuadFilter::Nearest, QuadFilter::Bilinear})
      for (int alpha : {255, 96})
        for (const QuadCorners& corners : {rectangle(3, 4, 50, 41), turned}) {
          QuadStyle style;
          style.filter = filter;
          style.alpha = alpha;
          Surface sampled = filled(64, 64, 0x00336699, format);
          Surface flat = filled(64, 64, 0x00336699, format);
          qj::drawQuad(sampled, {16, 16, texels.data(), false}, corners, style);
          qj::drawQuad(flat, {16, 16, texels.data(), true}, corners, style);
          EXPECT_EQ(flat.storage.size(), sampled.storage.size());
          EXPECT_EQ(std::memcmp(flat.storage.data(), sampled.storage.data(), flat.storage.size()), 0)
              << "format " << int(format) << " filter " << int(filter) << " alpha " << alpha;
        }
}

// Nearest samples of a texture whose texels are transparent or opaque cover a pixel wholly
// or not at all, which the blend may rely on: the pixels must be those any texture gives.
TEST(QuadRaster, SolidTexturesBlendAsAnyOther) {
  TestTexture t = distinctTexture(9, 7);
  for (std::size_t i = 0; i < t.texels.size(); i += 3) t.texels[i] = 0;
  const QuadCorners turned = {QuadPoint{20.3, 3.1}, QuadPoint{55.7, 18.2}, QuadPoint{40.6, 53.9},
                              QuadPoint{5.2, 38.8}};
  for (PixelFormat format : {PixelFormat::Rgb888, PixelFormat::Rgb565})
    for (int alpha = 1; alpha < 255; ++alpha) {
      Surface any = filled(64, 64, 0x00336699, format);
      Surface solid = filled(64, 64, 0x00336699, format);
      qj::drawQuad(any, {9, 7, t.texels.data(), false, false}, turned, style(QuadFilter::Nearest, alpha));
      qj::drawQuad(solid, {9, 7, t.texels.data(), false, true}, turned, style(QuadFilter::Nearest, alpha));
      EXPECT_EQ(std::memcmp(any.storage.data(), solid.storage.data(), any.storage.size()), 0)
          << "format " << int(format) << " alpha " << alpha;
    }
}
