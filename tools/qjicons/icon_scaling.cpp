#include "icon_scaling.h"

#include <algorithm>
#include <cmath>

namespace qjicons {

namespace {

// How much of source cell `s` (of `from` cells) lies in target cell `t` (of `to`), in units of
// 1/to of a source cell: the overlap of [s*to, (s+1)*to) with [t*from, (t+1)*from).
double overlap(int s, int t, int from, int to) {
  const long long lo = std::max<long long>(1LL * s * to, 1LL * t * from);
  const long long hi = std::min<long long>(1LL * (s + 1) * to, 1LL * (t + 1) * from);
  return hi > lo ? double(hi - lo) : 0.0;
}

}  // namespace

Rgba scaledDown(const Rgba& source, int size) {
  Rgba out{size, size, std::vector<std::uint8_t>(std::size_t(size) * size * 4)};
  for (int ty = 0; ty < size; ++ty) {
    const int sy0 = int(1LL * ty * source.height / size);
    const int sy1 = int((1LL * (ty + 1) * source.height + size - 1) / size);
    for (int tx = 0; tx < size; ++tx) {
      const int sx0 = int(1LL * tx * source.width / size);
      const int sx1 = int((1LL * (tx + 1) * source.width + size - 1) / size);
      double sum[4] = {0, 0, 0, 0}, weights = 0;
      for (int sy = sy0; sy < sy1; ++sy) {
        const double wy = overlap(sy, ty, source.height, size);
        for (int sx = sx0; sx < sx1; ++sx) {
          const double w = wy * overlap(sx, tx, source.width, size);
          const std::uint8_t* p = &source.pixels[(std::size_t(sy) * source.width + sx) * 4];
          const double alpha = p[3] / 255.0;
          for (int c = 0; c < 3; ++c) sum[c] += w * p[c] * alpha;
          sum[3] += w * p[3];
          weights += w;
        }
      }
      std::uint8_t* q = &out.pixels[(std::size_t(ty) * size + tx) * 4];
      const double alpha = sum[3] / weights;
      q[3] = std::uint8_t(std::lrint(alpha));
      for (int c = 0; c < 3; ++c) {
        q[c] = alpha > 0 ? std::uint8_t(std::clamp(std::lrint(sum[c] / weights / (alpha / 255.0)), 0L, 255L)) : 0;
      }
    }
  }
  return out;
}

}  // namespace qjicons
