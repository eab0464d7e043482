/*
 * Gathers present timings in constant memory and turns them into one line of text. Each present
 * adds its own duration to one histogram and, from the second on, the gap since the previous end
 * to the other; line() reads the medians and the 99th percentile from them. Presents must be noted
 * in time order, since the differences are unsigned and would wrap.
 */
#include "device/common/present_stats.h"

#include <bit>
#include <cstdio>
#include <time.h>

namespace qj {

int DurationHistogram::bucketOf(std::uint64_t micros) {
  if (micros < kExact) return static_cast<int>(micros);
  // Above the exact ones: a power of two and the next bits below its top bit.
  const int top = 63 - std::countl_zero(micros);  // >= kExactBits
  // For 5000, top is 12 and shift 2: 5000 >> 2 is 1250, less 1024 for the top bit leaves 226, so
  // the bucket is 2048 + 1024 + 226 = 3298.
  const int shift = top - kSubBucketBits;
  return kExact + (top - kExactBits) * kSubBuckets + static_cast<int>((micros >> shift) - kSubBuckets);
}

// Undoes bucketOf: 3298 gives top 12 and sub 1250, so 5000 plus half the bucket's width of 4,
// 5002.
std::uint64_t DurationHistogram::middleOf(int bucket) {
  if (bucket < kExact) return static_cast<std::uint64_t>(bucket);
  const int top = (bucket - kExact) / kSubBuckets + kExactBits;
  const int shift = top - kSubBucketBits;
  const auto sub = static_cast<std::uint64_t>((bucket - kExact) % kSubBuckets + kSubBuckets);
  return (sub << shift) + ((std::uint64_t{1} << shift) >> 1);
}

void DurationHistogram::add(std::uint64_t micros) {
  ++buckets_[static_cast<std::size_t>(bucketOf(micros))];
  ++count_;
}

std::uint64_t DurationHistogram::percentile(double fraction) const {
  if (count_ == 0) return 0;
  // The sample of rank ceil(fraction * count), from 1.
  auto rank = static_cast<std::uint64_t>(fraction * static_cast<double>(count_));
  // The cast cut off the fraction: the median of 5 samples is at 2.5, cut to 2, then raised to
  // rank 3.
  if (static_cast<double>(rank) < fraction * static_cast<double>(count_)) ++rank;
  // Fraction 0 gives rank 0, which bucket 0 would meet even when empty.
  if (rank < 1) rank = 1;
  std::uint64_t seen = 0;
  for (int b = 0; b < kBuckets; ++b) {
    seen += buckets_[static_cast<std::size_t>(b)];
    if (seen >= rank) return middleOf(b);
  }
  return middleOf(kBuckets - 1);
}

void PresentStats::notePresent(std::uint64_t startMicros, std::uint64_t endMicros) {
  if (frames_ == 0) firstEnd_ = endMicros;
  else frameTimes_.add(endMicros - lastEnd_);
  ++frames_;
  lastEnd_ = endMicros;
  presentTimes_.add(endMicros - startMicros);
}

std::string PresentStats::line(std::uint64_t endMicros, std::uint64_t endCpuMicros) const {
  const std::uint64_t run = endMicros > runStart_ ? endMicros - runStart_ : 0;
  const double cpu = run > 0 ? 100.0 * static_cast<double>(endCpuMicros - runStartCpu_) / static_cast<double>(run) : 0.0;
  // The rate leaves out the first present, so that the start-up (fonts, the window's first
  // appearance) does not count.
  const std::uint64_t span = lastEnd_ - firstEnd_;
  const std::uint64_t after = endMicros > lastEnd_ ? endMicros - lastEnd_ : 0;
  char fps[32] = "-";
  // N presents have N - 1 gaps between them: 61 frames over a span of 1000000 give 60.00.
  if (frames_ >= 2 && span > 0 && after < span)
    std::snprintf(fps, sizeof fps, "%.2f", static_cast<double>(frames_ - 1) * 1e6 / static_cast<double>(span));
  char text[200];
  std::snprintf(text, sizeof text,
                "frames=%llu fps=%s frame_median_us=%llu present_median_us=%llu present_p99_us=%llu cpu_percent=%.1f",
                static_cast<unsigned long long>(frames_), fps,
                static_cast<unsigned long long>(frameTimes_.percentile(0.5)),
                static_cast<unsigned long long>(presentTimes_.percentile(0.5)),
                static_cast<unsigned long long>(presentTimes_.percentile(0.99)), cpu);
  return text;
}

std::uint64_t processCpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(ts.tv_nsec) / 1000;
}

}  // namespace qj
