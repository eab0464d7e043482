#include "graphics/pixels/quad_raster.h"

#include <algorithm>
#include <cmath>

#include "core/rgb565.h"
#include "graphics/pixels/quad_opaque.h"
#include "graphics/pixels/quad_rows.h"
#include "graphics/pixels/quad_spans.h"

namespace qj {

namespace {

using TextureMap = QuadTextureMap;

// The map taking the surface points d[0..2] to the texture points t[0..2]; false when
// the three points enclose no area. Each coefficient is one division of exact products,
// so a quad of the texture's own size maps with steps of exactly one texel.
bool mapThrough(const QuadPoint (&d)[3], const QuadPoint (&t)[3], TextureMap& m) {
  const double ax = d[1].x - d[0].x, ay = d[1].y - d[0].y;
  const double bx = d[2].x - d[0].x, by = d[2].y - d[0].y;
  const double det = ax * by - bx * ay;
  if (!std::isfinite(det) || std::abs(det) < 1e-9) return false;
  const double du1 = t[1].x - t[0].x, du2 = t[2].x - t[0].x;
  const double dv1 = t[1].y - t[0].y, dv2 = t[2].y - t[0].y;
  m.ux = (du1 * by - du2 * ay) / det;
  m.uy = (du2 * ax - du1 * bx) / det;
  m.vx = (dv1 * by - dv2 * ay) / det;
  m.vy = (dv2 * ax - dv1 * bx) / det;
  m.u0 = t[0].x - m.ux * d[0].x - m.uy * d[0].y;
  m.v0 = t[0].y - m.vx * d[0].x - m.vy * d[0].y;
  return true;
}

// ---- Coverage ------------------------------------------------------------------------

// Every row of the convex polygon p[0..n-1] on the surface: the pixels whose centres lie
// inside, with the texture map applied at the first one, less those `cut` (when given)
// shows to take only transparent texels. Rows are worked out a batch at a time before any
// is drawn, so that the processor overlaps their divisions.
void drawPolygon(Surface& dest, const QuadPoint* p, int n, const TextureMap& m, QuadRowFunction row,
                 const QuadRowContext& context, const QuadSpanCut* cut) {
  QuadPolygon polygon{};
  double top = p[0].y, bottom = p[0].y;
  for (int i = 0; i < n; ++i) {
    const QuadPoint& a = p[i];
    const QuadPoint& b = p[(i + 1) % n];
    polygon.edges[i] = QuadEdge{a.x, a.y, b.x - a.x, b.y - a.y, std::min(a.y, b.y), std::max(a.y, b.y)};
    top = std::min(top, a.y);
    bottom = std::max(bottom, a.y);
  }
  polygon.edgeCount = n;
  polygon.map = m;
  polygon.cut = cut;
  polygon.width = dest.width;
  polygon.height = dest.height;
  polygon.du = quadFixedOf(m.ux);
  polygon.dv = quadFixedOf(m.vx);
  polygon.pixels = dest.storage.data();
  polygon.pitch = static_cast<std::size_t>(dest.pitch);
  polygon.bytesPerPixel = dest.bytesPerPixel();
  const int y0 = static_cast<int>(std::clamp(std::ceil(top - 0.5), 0.0, polygon.height));
  const int y1 = static_cast<int>(std::clamp(std::ceil(bottom - 0.5), 0.0, polygon.height));
  constexpr int kBatch = 32;
  QuadRow rows[kBatch];
  for (int batchStart = y0; batchStart < y1; batchStart += kBatch)
    row(rows, quadPolygonRows(polygon, batchStart, std::min(y1, batchStart + kBatch), rows), context);
}

// How rows under map `m` are cut to the texture's visible texels; null when they are
// drawn whole: nothing to cut, or unturned bilinear rows, which share their mixes only
// while they start and end alike.
const QuadSpanCut* spanCutOf(const Surface& dest, const QuadTexture& t, QuadFilter filter,
                             const TextureMap& m, QuadSpanCut& cut) {
  if (!t.opaque || t.opaque->whole || t.uniform) return nullptr;
  if (filter == QuadFilter::Bilinear && quadFixedOf(m.vx) == 0) return nullptr;
  if (!quadSpanCutOf(*t.opaque, filter, m, dest.width, dest.height, cut)) return nullptr;
  return &cut;
}

bool isParallelogram(const QuadCorners& c) {
  const double ex = c[0].x + c[2].x - c[1].x - c[3].x;
  const double ey = c[0].y + c[2].y - c[1].y - c[3].y;
  const double size = std::abs(c[2].x - c[0].x) + std::abs(c[2].y - c[0].y) +
                      std::abs(c[3].x - c[1].x) + std::abs(c[3].y - c[1].y);
  return std::abs(ex) + std::abs(ey) <= 1e-9 * (size + 1.0);
}

}  // namespace

bool isBlendFactor(int value) {
  switch (value) {
    case 1: case 2: case 5: case 6: case 7: case 8: return true;
    default: return false;
  }
}

bool prepareQuadTexels(const Surface& source, std::uint32_t keyPixel,
                       std::vector<std::uint32_t>& texels) {
  texels.resize(static_cast<std::size_t>(source.width) * source.height);
  std::uint32_t* out = texels.data();
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < source.width; ++x, ++out) {
      const std::uint32_t pixel = source.pixelAt(x, y);
      if (pixel == keyPixel) {
        *out = 0;
      } else if (source.format == PixelFormat::Rgb888) {
        *out = 0xFF000000u | (pixel & 0xFFFFFFu);
      } else {
        *out = 0xFF000000u | rgb888From565(static_cast<std::uint16_t>(pixel));
      }
    }
  }
  return !texels.empty() &&
         std::all_of(texels.begin(), texels.end(), [&](std::uint32_t t) { return t == texels[0]; });
}

void drawQuad(Surface& dest, const QuadTexture& texture, const QuadCorners& corners,
              const QuadStyle& style) {
  if (dest.empty() || texture.width <= 0 || texture.height <= 0 || !texture.texels) return;
  // Samples of coverage 0 leave every pixel as it was.
  if (texture.opaque && texture.opaque->none) return;
  for (const QuadPoint& c : corners)
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return;
  const auto alpha = static_cast<std::uint32_t>(std::clamp(style.alpha, 0, 255));
  const bool defaultFactors = style.source == BlendFactor::SourceAlpha &&
                              style.destination == BlendFactor::InverseSourceAlpha;
  if (defaultFactors && alpha == 0) return;
  const bool covers = style.filter == QuadFilter::Nearest && texture.solid;
  const QuadBlend blend = !defaultFactors ? QuadBlend::Factored
                          : alpha == 255  ? QuadBlend::Opaque
                          : covers        ? QuadBlend::Fade
                                          : QuadBlend::Over;
  const QuadRowFunction row = quadRowFunction(dest.format, style.filter, blend);
  QuadRowMixes mixes;
  const QuadRowContext context{&texture, alpha, quadFactorsOf(style), &mixes};
  const double w = texture.width, h = texture.height;
  const QuadPoint topLeft{0, 0}, topRight{w, 0}, bottomRight{w, h}, bottomLeft{0, h};
  TextureMap m;
  QuadSpanCut cut;
  // A polygon whose pixels may take no visible texel is left out whole.
  auto draw = [&](const QuadPoint* p, int n) {
    const QuadSpanCut* c = spanCutOf(dest, texture, style.filter, m, cut);
    if (!c || !c->none) drawPolygon(dest, p, n, m, row, context, c);
  };
  if (isParallelogram(corners)) {
    if (mapThrough({corners[0], corners[1], corners[3]}, {topLeft, topRight, bottomLeft}, m))
      draw(corners.data(), 4);
    return;
  }
  const QuadPoint first[3] = {corners[0], corners[1], corners[2]};
  const QuadPoint second[3] = {corners[0], corners[2], corners[3]};
  if (mapThrough(first, {topLeft, topRight, bottomRight}, m)) draw(first, 3);
  if (mapThrough(second, {topLeft, bottomRight, bottomLeft}, m)) draw(second, 3);
}

}  // namespace qj
