// What QJ_STATS=1 prints on exit: how many frames the real display showed, at what rate,
// and what a frame and its present cost, in bounded memory however long the run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qj {

// Durations in microseconds, kept in buckets of under 0.1 % width (exact below 2 ms).
class DurationHistogram {
 public:
  void add(std::uint64_t micros);
  std::uint64_t count() const { return count_; }
  // The value under which `fraction` (0..1) of the samples lie, to half a bucket's
  // width; 0 when empty.
  std::uint64_t percentile(double fraction) const;

 private:
  static constexpr int kExactBits = 11;
  static constexpr int kSubBucketBits = 10;  // buckets per power of two above the exact ones
  static constexpr int kExact = 1 << kExactBits;
  static constexpr int kSubBuckets = 1 << kSubBucketBits;
  static constexpr int kBuckets = kExact + (64 - kExactBits) * kSubBuckets;
  static int bucketOf(std::uint64_t micros);
  static std::uint64_t middleOf(int bucket);

  std::array<std::uint32_t, kBuckets> buckets_{};
  std::uint64_t count_ = 0;
};

class PresentStats {
 public:
  // A run that started at `startMicros` (monotonic clock) with the process's CPU time at
  // `startCpuMicros`.
  PresentStats(std::uint64_t startMicros, std::uint64_t startCpuMicros)
      : runStart_(startMicros), runStartCpu_(startCpuMicros) {}
  // One present that took from `startMicros` to `endMicros`.
  void notePresent(std::uint64_t startMicros, std::uint64_t endMicros);
  // frames=N fps=F frame_median_us=X present_median_us=Y present_p99_us=Z cpu_percent=C
  // for the run ending at `endMicros` with the CPU time at `endCpuMicros`. The CPU share
  // is over the whole run. F is the rate of the presents after the first, and only where
  // they make a rate: at least two, and going on for most of the run after the first
  // (the time after the last is shorter than the presents' span); else F is "-" (a
  // program that shows one picture and waits).
  std::string line(std::uint64_t endMicros, std::uint64_t endCpuMicros) const;

 private:
  std::uint64_t runStart_, runStartCpu_;
  std::uint64_t frames_ = 0;
  std::uint64_t firstEnd_ = 0, lastEnd_ = 0;
  DurationHistogram frameTimes_;    // from one present's end to the next
  DurationHistogram presentTimes_;  // inside the present
};

// The process's CPU time (user and system), in microseconds.
std::uint64_t processCpuMicros();

}  // namespace qj
