// One frame of bricks headless, as the recorder measures it (the median of the real time
// per frame in the program and the runtime), against a memset of the game's 800 x 600 x 4
// back buffer in the same run. The goal is a frame of at most three memsets.
//
//   bricks_bench                       both, with the frame in memsets as a counter
//   bricks_bench --benchmark_filter=X  one of them
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "device/headless/headless_device.h"
#include "frame_stats.h"

int bricksMain();

namespace {

constexpr std::size_t kBackBufferBytes = 800 * 600 * 4;
constexpr int kFramesPerGame = 600;

// The median time of one memset of the back buffer, in microseconds.
double memsetMicros(std::vector<std::uint8_t>& buffer, int rounds) {
  std::vector<std::uint64_t> times;
  times.reserve(static_cast<std::size_t>(rounds));
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    std::memset(buffer.data(), i & 0xFF, buffer.size());
    benchmark::ClobberMemory();
    const auto end = std::chrono::steady_clock::now();
    times.push_back(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()));
  }
  return double(qjrecord::frameStats(times).medianMicros) / 1000.0;  // the nanosecond median
}

// The real time of every frame of one game, in microseconds, as the recorder takes it.
std::vector<std::uint64_t> gameFrameMicros() {
  qj::HeadlessOptions options;
  options.maxFrames = kFramesPerGame;
  return qj::runHeadless(bricksMain, std::move(options)).frameMicros;
}

void BricksFrameAgainstMemset(benchmark::State& state) {
  std::vector<std::uint8_t> buffer(kBackBufferBytes, 1);
  std::vector<std::uint64_t> frames;
  double memsetTotal = 0;
  int games = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::uint64_t> game = gameFrameMicros();
    frames.insert(frames.end(), game.begin(), game.end());
    memsetTotal += memsetMicros(buffer, 200);
    ++games;
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  const double frameMedian = double(qjrecord::frameStats(frames).medianMicros);
  const double memsetMedian = memsetTotal / games;
  state.counters["frame_us"] = frameMedian;
  state.counters["frame_p99_us"] = double(qjrecord::frameStats(frames).p99Micros);
  state.counters["memset_us"] = memsetMedian;
  state.counters["memsets_per_frame"] = frameMedian / memsetMedian;
}
BENCHMARK(BricksFrameAgainstMemset)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BackBufferMemset(benchmark::State& state) {
  std::vector<std::uint8_t> buffer(kBackBufferBytes, 1);
  int value = 0;
  for (auto _ : state) {
    std::memset(buffer.data(), ++value & 0xFF, buffer.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBackBufferBytes);
}
BENCHMARK(BackBufferMemset)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
