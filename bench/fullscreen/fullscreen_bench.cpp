// The frame of each full-screen program beside a memset of the same back buffer. Both are
// timed in one headless run: the program's frame as the headless device measures it
// (program and runtime, from one present to the next, in nanoseconds: a frame may take
// little more than ten microseconds, where whole microseconds would round the figure by
// several per cent), and right after it a memset of the buffer the frame was just shown
// from. Each frame is set against the memset that follows
// it, so that a busy machine slows both alike; the median of these ratios over the run,
// and over the runs, is the program's figure. A table after the runs sets it against each
// program's budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "device/headless/headless_device.h"

int butterflyMain();
int starlogoMain();
int pulselettersMain();
int plasmaMain();

namespace {

constexpr int kFramesPerRun = 240;
constexpr int kWarmUpFrames = 20;

struct Program {
  const char* name;
  int (*entry)();
  double budget;  // frame time in memsets of its back buffer, at most
  // Medians over the runs so far: frame and memset times, and the ratio of the two.
  std::vector<double> frameMicros, memsetMicros, memsets;
  std::string buffer;
};

Program programs[] = {
    {"butterfly", butterflyMain, 2, {}, {}, {}, {}},
    {"starlogo", starlogoMain, 3, {}, {}, {}, {}},
    {"pulseletters", pulselettersMain, 3, {}, {}, {}, {}},
    {"plasma", plasmaMain, 2, {}, {}, {}, {}},
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void frameBesideMemset(benchmark::State& state, Program* program) {
  for (auto _ : state) {
    std::vector<double> frames, memsets;
    qj::HeadlessOptions options;
    options.maxFrames = kFramesPerRun;
    options.onFrame = [&](const qj::Frame& f) {
      if (!f.pixels) return;
      auto& back = const_cast<qj::Surface&>(*f.pixels);
      if (program->buffer.empty())
        program->buffer = std::to_string(back.width) + "x" + std::to_string(back.height) + "x" +
                          std::to_string(back.bytesPerPixel() * 8);
      const auto start = std::chrono::steady_clock::now();
      std::memset(back.storage.data(), f.number & 0xFF, back.storage.size());
      benchmark::ClobberMemory();
      const auto end = std::chrono::steady_clock::now();
      if (f.number > kWarmUpFrames) {
        frames.push_back(double(f.realNanos) / 1000);
        memsets.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      }
    };
    qj::runHeadless(program->entry, std::move(options));
    std::vector<double> ratios;
    for (std::size_t i = 0; i < frames.size(); ++i) ratios.push_back(frames[i] / std::max(memsets[i], 0.001));
    program->frameMicros.push_back(median(frames));
    program->memsetMicros.push_back(median(memsets));
    program->memsets.push_back(median(ratios));
    state.SetIterationTime(program->frameMicros.back() / 1e6);
  }
  state.counters["memset_us"] = median(program->memsetMicros);
  state.counters["memsets"] = median(program->memsets);
  state.counters["budget"] = program->budget;
}

bool printTable() {
  bool within = true;
  std::printf("\n%-13s %-12s %10s %10s %8s %7s\n", "program", "back buffer", "frame us", "memset us",
              "memsets", "budget");
  for (const Program& p : programs) {
    if (p.memsets.empty()) continue;
    const double ratio = median(p.memsets);
    within = within && ratio <= p.budget;
    std::printf("%-13s %-12s %10.1f %10.1f %8.2f %7.0f%s\n", p.name, p.buffer.c_str(),
                median(p.frameMicros), median(p.memsetMicros), ratio, p.budget,
                ratio <= p.budget ? "" : "  OVER");
  }
  return within;
}

}  // namespace

int main(int argc, char** argv) {
  for (Program& p : programs)
    benchmark::RegisterBenchmark((std::string("Frame/") + p.name).c_str(), frameBesideMemset, &p)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(5);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return printTable() ? 0 : 1;
}
