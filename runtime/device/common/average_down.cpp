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
  std::uint32_t length(int o, int k) const { return lengths[static_cast<std::size_t>(o) * widest + k]; }
};

// Each mean is its sum times 1 / area, rounded half up. The product's error is far below
// 1e-9, and a mean just under a half is at least 1 / area below it, far more than 1e-9
// for a picture of at most 9e8 pixels: the small bias only makes exact halves round up.
struct Rounding {
  double perArea, half = 0.5 + 1e-9;
  explicit Rounding(double area) : perArea(1.0 / area) {}
  std::uint8_t operator()(std::uint64_t sum) const {
    // (Through signed integers: their conversions are single instructions on more CPUs.)
    return static_cast<std::uint8_t>(
        static_cast<int>(static_cast<double>(static_cast<std::int64_t>(sum)) * perArea + half));
  }
};

// A sum of a channel is at most 255 times the source's area: for pictures of up to this
// many pixels it fits 32 bits, so red and blue are summed side by side in one 64-bit word
// (red in its low half, blue in its high one), half the arithmetic of a channel at a time.
constexpr double kMostPairedPixels = 4294967295.0 / 255;

// One source row summed across into each output cell, red and blue side by side.
void sumAcross(const std::uint8_t* source, const Overlaps& across, std::uint64_t* redBlue, std::uint64_t* green) {
  const std::size_t cells = across.first.size();
  for (std::size_t x = 0; x < cells; ++x) {
    const std::uint8_t* p = source + static_cast<std::size_t>(across.first[x]) * 4;
    const std::uint32_t* length = &across.lengths[x * across.widest];
    std::uint64_t rb = 0, g = 0;
    for (int i = 0, n = across.count[x]; i < n; ++i, p += 4) {
      rb += (p[0] | static_cast<std::uint64_t>(p[2]) << 32) * length[i];
      g += static_cast<std::uint64_t>(p[1]) * length[i];
    }
    redBlue[x] = rb;
    green[x] = g;
  }
}

// The sums of an output row given a source row's sums, weighted by its share.
void addWeighted(const std::uint64_t* row, std::uint64_t share, std::uint64_t* sum, std::size_t cells) {
  for (std::size_t x = 0; x < cells; ++x) sum[x] += row[x] * share;
}

// A finished output row's means as bytes R, G, B and an opaque alpha.
void writeMeans(const std::uint64_t* redBlue, const std::uint64_t* green, std::size_t cells,
                const Rounding& rounded, std::uint8_t* to) {
  for (std::size_t x = 0; x < cells; ++x, to += 4) {
    to[0] = rounded(redBlue[x] & 0xFFFFFFFFu);
    to[1] = rounded(green[x]);
    to[2] = rounded(redBlue[x] >> 32);
    to[3] = 255;
  }
}

// Each source row is summed across once, then added to the one or two output rows it
// meets, weighted by how much of it lies in each.
void averagePaired(const std::uint8_t* rgba, int width, int height, std::uint8_t* out, int outWidth,
                   int outHeight) {
  const Overlaps across(width, outWidth), down(height, outHeight);
  const std::size_t cells = static_cast<std::size_t>(outWidth);
  std::vector<std::uint64_t> rowRedBlue(cells), rowGreen(cells);
  // The output row being made and the next, each channel pair apart.
  std::vector<std::uint64_t> redBlue(2 * cells, 0), green(2 * cells, 0);
  const Rounding rounded(static_cast<double>(width) * height);
  int y = 0;
  for (int v = 0; v < height; ++v) {
    sumAcross(rgba + static_cast<std::size_t>(v) * width * 4, across, rowRedBlue.data(), rowGreen.data());
    // Output rows y and y + 1 are the only ones source row v can meet (a shrink's output
    // row is at least a source row high).
    for (int o = y; o <= y + 1 && o < outHeight; ++o) {
      const int k = v - down.first[o];
      if (k < 0 || k >= down.count[o]) continue;
      const std::uint64_t share = down.length(o, k);
      addWeighted(rowRedBlue.data(), share, &redBlue[(o - y) * cells], cells);
      addWeighted(rowGreen.data(), share, &green[(o - y) * cells], cells);
    }
    if (v + 1 < down.first[y] + down.count[y]) continue;
    // Output row y is complete.
    writeMeans(redBlue.data(), green.data(), cells, rounded, out + static_cast<std::size_t>(y) * cells * 4);
    std::copy(redBlue.begin() + cells, redBlue.end(), redBlue.begin());
    std::fill(redBlue.begin() + cells, redBlue.end(), 0);
    std::copy(green.begin() + cells, green.end(), green.begin());
    std::fill(green.begin() + cells, green.end(), 0);
    ++y;
  }
}

// The same for larger pictures, one channel at a time.
void averageChannels(const std::uint8_t* rgba, int width, int height, std::uint8_t* out, int outWidth,
                     int outHeight) {
  const Overlaps across(width, outWidth), down(height, outHeight);
  const std::size_t cells = static_cast<std::size_t>(outWidth) * 3;
  std::vector<std::uint32_t> row(cells);
  std::vector<std::uint64_t> sums(2 * cells, 0);  // the output row being made, and the next
  const Rounding rounded(static_cast<double>(width) * height);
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
    for (int o = y; o <= y + 1 && o < outHeight; ++o) {
      const int k = v - down.first[o];
      if (k < 0 || k >= down.count[o]) continue;
      const std::uint64_t share = down.length(o, k);
      std::uint64_t* sum = &sums[(o - y) * cells];
      for (std::size_t i = 0; i < cells; ++i) sum[i] += row[i] * share;
    }
    if (v + 1 < down.first[y] + down.count[y]) continue;
    std::uint8_t* to = out + static_cast<std::size_t>(y) * outWidth * 4;
    for (std::size_t i = 0; i < cells; i += 3, to += 4) {
      for (int c = 0; c < 3; ++c) to[c] = rounded(sums[i + c]);
      to[3] = 255;
    }
    std::copy(sums.begin() + cells, sums.end(), sums.begin());
    std::fill(sums.begin() + cells, sums.end(), 0);
    ++y;
  }
}

}  // namespace

bool averageDown(const std::uint8_t* rgba, int width, int height, std::uint8_t* out, int outWidth,
                 int outHeight) {
  if (outWidth < 1 || outHeight < 1 || outWidth > width || outHeight > height ||
      static_cast<double>(width) * height > 9e8)
    return false;
  if (static_cast<double>(width) * height <= kMostPairedPixels)
    averagePaired(rgba, width, height, out, outWidth, outHeight);
  else
    averageChannels(rgba, width, height, out, outWidth, outHeight);
  return true;
}

}  // namespace qj
