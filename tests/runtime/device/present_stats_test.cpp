// The figures QJ_STATS=1 prints, and the pixel buffers' alignment the display path needs.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>

#include "core/surface.h"
#include "device/common/present_stats.h"

TEST(DurationHistogram, MedianAndP99WithinABucket) {
  qj::DurationHistogram h;
  EXPECT_EQ(h.percentile(0.5), 0u);
  for (std::uint64_t v = 1; v <= 100; ++v) h.add(v);  // exact below 256
  EXPECT_EQ(h.percentile(0.5), 50u);
  EXPECT_EQ(h.percentile(0.99), 99u);
  EXPECT_EQ(h.percentile(1.0), 100u);
  qj::DurationHistogram large;
  for (int i = 0; i < 98; ++i) large.add(16'667);
  large.add(2'000'000);
  large.add(50'000'000'000);  // far past the last bucket: counted there
  EXPECT_NEAR(static_cast<double>(large.percentile(0.5)), 16'667, 16'667 * 0.01);
  EXPECT_NEAR(static_cast<double>(large.percentile(0.99)), 2'000'000, 2'000'000 * 0.01);
  EXPECT_EQ(large.count(), 100u);
}

TEST(PresentStats, OneLineOfTheRunsFigures) {
  // A run from 1 s with 61 presents 1/60 s apart, each taking 1 ms, with 2 ms of CPU a frame.
  qj::PresentStats stats(1'000'000, 0);
  for (std::uint64_t i = 0; i <= 60; ++i) stats.notePresent(1'000'000 + i * 16'667 - 1'000, 1'000'000 + i * 16'667);
  const std::string line = stats.line(1'000'000 + 60 * 16'667, 120'000);
  EXPECT_TRUE(std::regex_match(line, std::regex("frames=61 fps=60\\.00 frame_median_us=1666[0-9] "
                                                "present_median_us=1000 present_p99_us=1000 cpu_percent=12\\.0")))
      << line;
}

// The rate is given only where the presents go on for most of the run after the first;
// the CPU share is always over the whole run, waits included.
TEST(PresentStats, RateOnlyWhereThePresentsKeepOnAndCpuOverTheWholeRun) {
  struct Case {
    const char* what;
    std::uint64_t presents, interval, endAfterLast, cpu;  // microseconds
    const char* fps;
    const char* cpuPercent;
  };
  const Case cases[] = {
      {"none", 0, 0, 5'000'000, 50'000, "-", "1.0"},
      {"one picture", 1, 0, 5'000'000, 0, "-", "0.0"},
      {"two presents, then a wait (the picture of a waiting window)", 2, 2'000, 5'000'000, 10'000, "-", "0.2"},
      {"ten seconds at 50 Hz, then a second's wait", 501, 20'000, 1'000'000, 1'100'000, "50.00", "10.0"},
      {"one second at 50 Hz, then ten seconds' wait", 51, 20'000, 10'000'000, 1'100'000, "-", "10.0"},
      {"two presents a frame apart, ended at once", 2, 16'000, 0, 1'600, "62.50", "10.0"},
  };
  for (const Case& c : cases) {
    const std::uint64_t runStart = 7'000'000;
    qj::PresentStats stats(runStart, 1'000);
    std::uint64_t end = runStart;
    for (std::uint64_t i = 0; i < c.presents; ++i) {
      end = runStart + i * c.interval;
      stats.notePresent(end, end);
    }
    end += c.endAfterLast;
    const std::string line = stats.line(end, 1'000 + c.cpu);
    EXPECT_NE(line.find(std::string(" fps=") + c.fps + " "), std::string::npos) << c.what << ": " << line;
    EXPECT_NE(line.find(std::string(" cpu_percent=") + c.cpuPercent), std::string::npos) << c.what << ": " << line;
    EXPECT_EQ(line.rfind("frames=" + std::to_string(c.presents) + " ", 0), 0u) << c.what << ": " << line;
  }
}

TEST(SurfaceAlignment, BuffersStartOnCacheLinesAndFramesOnPages) {
  const struct { int w, h, padding; qj::PixelFormat format; std::uintptr_t alignment; } cases[] = {
      {3, 3, 0, qj::PixelFormat::Rgb888, 64},
      {64, 32, 0, qj::PixelFormat::Rgb565, 64},
      {800, 600, 0, qj::PixelFormat::Rgb888, 4096},
      {800, 600, 5, qj::PixelFormat::Rgb565, 4096},
      {1024, 768, 0, qj::PixelFormat::Rgb888, 4096},
  };
  for (const auto& c : cases) {
    const qj::Surface s = qj::Surface::make(c.w, c.h, c.format, c.padding);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s.storage.data()) % c.alignment, 0u) << c.w << "x" << c.h;
    // The pitch stays the frame's own: the programs see the same rows as before.
    EXPECT_EQ(s.pitch, c.w * s.bytesPerPixel() + (c.padding + 3) / 4 * 4);
    const qj::Surface copy = s;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(copy.storage.data()) % c.alignment, 0u) << "a copy too";
  }
}
