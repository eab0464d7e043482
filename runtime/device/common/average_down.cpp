#include "device/common/average_down.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace qj {

namespace {

// Along one axis of `from` source cells shrunk to `to`: in units where a source cell is
// `to` long and an output cell `from`, the overlap of output cell o with each source
// cell it meets (first[o] onwards, count[o] of them; they sum to `from`).
struct Overlaps {
  std::vector<int> first, count;
  std::vector<std::uint32_t> lengths;  // `widest` per output cell
  int widest = 0;

  Overlaps(int from, int to) : first(to), count(to), widest(from / to + 2) {
    lengths.assign(static_cast<std::size_t>(to) * widest, 0);
    for (int o = 0; o < to; ++o) {
      const long long start = static_cast<long long>(o) * from, end = start + from;
      first[o] = static_cast<int>(start / to);
      int n = 0;
      for (long long s = first[o]; s * to < end; ++s, ++n)
        lengths[static_cast<std::size_t>(o) * widest + n] =
            static_cast<std::uint32_t>(std::min(end, (s + 1) * to) - std::max(start, s * to));
      count[o] = n;
    }
  }
};

}  // namespace

bool averageDown(const std::uint8_t* rgba, int width, int height, std::uint8_t* out, int outWidth,
                 int outHeight) {
  if (outWidth < 1 || outHeight < 1 || outWidth > width || outHeight > height ||
      static_cast<double>(width) * height > 9e8)
    return false;
  const Overlaps across(width, outWidth), down(height, outHeight);
  // Each source row is summed across once, then added to the one or two output rows it
  // meets, weighted by how much of it lies in each.
  const std::size_t cells = static_cast<std::size_t>(outWidth) * 3;
  std::vector<std::uint32_t> row(cells);
  std::vector<std::uint64_t> sums(2 * cells, 0);  // the output row being made, and the next
  // Each mean is its sum times 1 / area, rounded half up. The product's error is far below
  // 1e-9, and a mean just under a half is at least 1 / area below it, far more than 1e-9
  // for a picture of at most 9e8 pixels: the small bias only makes exact halves round up.
  const double perArea = 1.0 / (static_cast<double>(width) * height), half = 0.5 + 1e-9;
  int y = 0;
  for (int v = 0; v < height; ++v) {
    const std::uint8_t* source = rgba + static_cast<std::size_t>(v) * width * 4;
    for (int x = 0; x < outWidth; ++x) {
      const std::uint8_t* p = source + static_cast<std::size_t>(across.first[x]) * 4;
      const std::uint32_t* length = &across.lengths[static_cast<std::size_t>(x) * across.widest];
      std::uint32_t r = 0, g = 0, b = 0;
      for (int i = 0; i < across.count[x]; ++i, p += 4) {
        r += p[0] * length[i];
        g += p[1] * length[i];
        b += p[2] * length[i];
      }
      row[x * 3] = r;
      row[x * 3 + 1] = g;
      row[x * 3 + 2] = b;
    }
    // Output rows y and y + 1 are the only ones source row v can meet (a shrink's output
    // row is at least a source row high).
    for (int o = y; o <= y + 1 && o < outHeight; ++o) {
      const int k = v - down.first[o];
      if (k < 0 || k >= down.count[o]) continue;
      const std::uint64_t share = down.lengths[static_cast<std::size_t>(o) * down.widest + k];
      std::uint64_t* sum = &sums[(o - y) * cells];
      for (std::size_t i = 0; i < cells; ++i) sum[i] += row[i] * share;
    }
    if (v + 1 < down.first[y] + down.count[y]) continue;
    // Output row y is complete.
    std::uint8_t* to = out + static_cast<std::size_t>(y) * outWidth * 4;
    for (std::size_t i = 0; i < cells; i += 3, to += 4) {
      for (int c = 0; c < 3; ++c) to[c] = static_cast<std::uint8_t>(static_cast<double>(sums[i + c]) * perArea + half);
      to[3] = 255;
    }
    std::copy(sums.begin() + cells, sums.end(), sums.begin());
    std::fill(sums.begin() + cells, sums.end(), 0);
    ++y;
  }
  return true;
}

}  // namespace qj
