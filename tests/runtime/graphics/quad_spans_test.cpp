// The rows of a quad's polygons: the form a processor runs fastest must find exactly the
// rows, spans and texture points of the portable one, cut or not, at any batch bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "graphics/pixels/quad_spans.h"

namespace {

using qj::QuadPoint;

struct PolygonCase {
  const char* name;
  std::vector<QuadPoint> corners;
};

// A w x h rectangle about (cx, cy) turned by `degrees`.
std::vector<QuadPoint> turned(double cx, double cy, double w, double h, double degrees) {
  const double r = degrees * M_PI / 180, c = std::cos(r), s = std::sin(r);
  std::vector<QuadPoint> out;
  for (auto [dx, dy] : {std::pair{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}})
    out.push_back({cx + dx * c - dy * s, cy + dx * s + dy * c});
  return out;
}

const PolygonCase kPolygons[] = {
    {"turned a little", turned(40.3, 30.7, 64, 90, 5)},
    {"turned a lot, partly off the left and top", turned(3.2, 1.9, 64, 159, 137)},
    {"corners on pixel centres", {{10.5, 4.5}, {30.5, 4.5}, {30.5, 20.5}, {10.5, 20.5}}},
    {"corners on pixel edges", {{10, 4}, {30, 4}, {30, 20}, {10, 20}}},
    {"triangle", {{5.25, 2.75}, {70.5, 33.125}, {12.0, 59.5}}},
    {"sliver", {{0.1, 0.2}, {79.9, 59.7}, {80.0, 59.8}, {0.2, 0.3}}},
    {"larger than the surface", turned(40, 30, 500, 400, 33)},
    {"off the right and bottom", turned(78.6, 58.1, 20, 30, 290)},
};

struct Surface {
  static constexpr int kWidth = 80, kHeight = 60, kPitch = 336;
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(std::size_t(kPitch) * kHeight);
};

qj::QuadPolygon polygonOf(const PolygonCase& c, Surface& s, const qj::QuadTextureMap& m, const qj::QuadSpanCut* cut) {
  qj::QuadPolygon p{};
  const int n = int(c.corners.size());
  for (int i = 0; i < n; ++i) {
    const QuadPoint a = c.corners[i], b = c.corners[(i + 1) % n];
    p.edges[i] = {a.x, a.y, b.x - a.x, b.y - a.y, std::min(a.y, b.y), std::max(a.y, b.y)};
  }
  p.edgeCount = n;
  p.map = m;
  p.cut = cut;
  p.width = Surface::kWidth;
  p.height = Surface::kHeight;
  p.du = qj::quadFixedOf(m.ux);
  p.dv = qj::quadFixedOf(m.vx);
  p.pixels = s.pixels.data();
  p.pitch = Surface::kPitch;
  p.bytesPerPixel = 4;
  return p;
}

TEST(QuadSpans, EveryFormFindsThePortableRows) {
  // A disc of visible texels, which cuts the rows' ends.
  std::vector<std::uint32_t> texels(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      texels[y * 32 + x] = std::hypot(x - 15.5, y - 15.5) < 15 ? 0xFF102030u : 0;
  const qj::QuadOpaqueBounds bounds = qj::quadOpaqueBoundsOf(texels.data(), 32, 32);
  std::mt19937 random(11);
  std::uniform_real_distribution<double> any(-0.9, 0.9);
  for (const PolygonCase& c : kPolygons)
    for (int mapIndex = 0; mapIndex < 4; ++mapIndex) {
      // Texture maps about the polygon: turned and scaled ones, and one whose step along
      // a row is nil (rows then bounded by the cut as a whole).
      const qj::QuadTextureMap m = mapIndex == 3 ? qj::QuadTextureMap{0, 0.5, 0.25, 0, 0.4, -3}
                                                 : qj::QuadTextureMap{any(random), any(random), 16 + 20 * any(random),
                                                                      any(random), any(random), 16 + 20 * any(random)};
      for (bool cutRows : {false, true}) {
        qj::QuadSpanCut cut{};
        if (cutRows && !qj::quadSpanCutOf(bounds, qj::QuadFilter::Nearest, m, Surface::kWidth, Surface::kHeight, cut))
          continue;
        Surface s;
        const qj::QuadPolygon p = polygonOf(c, s, m, cutRows ? &cut : nullptr);
        // Batches of every length from one row up, starting anywhere, some past the surface.
        for (int length : {1, 2, 3, 4, 5, 7, 32, 70})
          for (int start = -3; start < Surface::kHeight; start += length) {
            const int from = std::max(start, 0), to = std::min(start + length, Surface::kHeight);
            qj::QuadRow fast[80], portable[80];
            const int n = qj::quadPolygonRows(p, from, to, fast);
            ASSERT_EQ(n, qj::quadPolygonRows(p, from, to, portable, qj::QuadRowCode::Portable))
                << c.name << ", map " << mapIndex << ", cut " << cutRows << ", rows " << from << ".." << to;
            for (int i = 0; i < n; ++i) {
              const auto where = testing::Message() << c.name << ", map " << mapIndex << ", cut " << cutRows
                                                    << ", row " << i << " of " << from << ".." << to;
              EXPECT_EQ(fast[i].dest, portable[i].dest) << where;
              EXPECT_EQ(fast[i].count, portable[i].count) << where;
              EXPECT_EQ(fast[i].u, portable[i].u) << where;
              EXPECT_EQ(fast[i].v, portable[i].v) << where;
              EXPECT_EQ(fast[i].du, portable[i].du) << where;
              EXPECT_EQ(fast[i].dv, portable[i].dv) << where;
            }
          }
      }
    }
}

}  // namespace
