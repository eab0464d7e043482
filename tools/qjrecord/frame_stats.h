// The figures of a run's frame times: median and 99th percentile, in microseconds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qjrecord {

struct FrameStats {
  std::uint64_t medianMicros = 0;
  std::uint64_t p99Micros = 0;
};

// The median (the mean of the middle two for an even count, rounded down) and the
// nearest-rank 99th percentile; zero for no frames.
inline FrameStats frameStats(std::vector<std::uint64_t> micros) {
  FrameStats stats;
  if (micros.empty()) return stats;
  std::sort(micros.begin(), micros.end());
  const std::size_t n = micros.size();
  stats.medianMicros = n % 2 ? micros[n / 2] : (micros[n / 2 - 1] + micros[n / 2]) / 2;
  const std::size_t rank = (99 * n + 99) / 100;  // ceil(0.99 n), at least 1
  stats.p99Micros = micros[std::min(rank, n) - 1];
  return stats;
}

}  // namespace qjrecord
