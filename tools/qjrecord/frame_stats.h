// The figures of a run's frame times: median and 99th percentile, in microseconds, kept
// in a fixed histogram so that a run of any length costs the same memory (35 KiB).
// Times below 1024 us are kept exactly; longer ones to 1/64 of their value (each
// doubling from 1024 us up is split into 64 equal bins, read as the bin's lower end).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace qjrecord {

struct FrameStats {
  std::uint64_t medianMicros = 0;
  std::uint64_t p99Micros = 0;
};

class FrameTimes {
 public:
  void add(std::uint64_t micros) {
    ++bins_[binOf(micros)];
    ++count_;
  }
  std::uint64_t count() const { return count_; }

  // The median (the mean of the middle two for an even count, rounded down) and the
  // nearest-rank 99th percentile; zero for no frames.
  FrameStats stats() const {
    FrameStats s;
    if (count_ == 0) return s;
    const std::uint64_t n = count_;
    s.medianMicros = n % 2 ? nth(n / 2) : (nth(n / 2 - 1) + nth(n / 2)) / 2;
    const std::uint64_t rank = (99 * n + 99) / 100;  // ceil(0.99 n), at least 1
    s.p99Micros = nth((rank < n ? rank : n) - 1);
    return s;
  }

 private:
  static constexpr int kExact = 1024;          // bins 0..1023: one microsecond each
  static constexpr int kExactBits = 10;
  static constexpr int kSubBits = 6;           // 64 bins per doubling
  static constexpr int kDoublings = 64 - kExactBits;
  static constexpr int kBins = kExact + (kDoublings << kSubBits);

  static int binOf(std::uint64_t v) {
    if (v < kExact) return static_cast<int>(v);
    const int top = 63 - std::countl_zero(v);  // 10..63
    const int sub = static_cast<int>((v >> (top - kSubBits)) & ((1u << kSubBits) - 1));
    return kExact + ((top - kExactBits) << kSubBits) + sub;
  }
  static std::uint64_t lowerEndOf(int bin) {
    if (bin < kExact) return static_cast<std::uint64_t>(bin);
    const int top = ((bin - kExact) >> kSubBits) + kExactBits;
    const std::uint64_t sub = static_cast<std::uint64_t>((bin - kExact) & ((1 << kSubBits) - 1));
    return (std::uint64_t(1) << top) | (sub << (top - kSubBits));
  }
  // The value of the k-th smallest time (0-based).
  std::uint64_t nth(std::uint64_t k) const {
    std::uint64_t before = 0;
    for (int b = 0; b < kBins; ++b) {
      before += bins_[static_cast<std::size_t>(b)];
      if (before > k) return lowerEndOf(b);
    }
    return 0;
  }

  std::array<std::uint64_t, kBins> bins_{};
  std::uint64_t count_ = 0;
};

inline FrameStats frameStats(const std::vector<std::uint64_t>& micros) {
  FrameTimes times;
  for (std::uint64_t m : micros) times.add(m);
  return times.stats();
}

}  // namespace qjrecord
