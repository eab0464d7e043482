// The full screen's direct surfaces, timed. Start-up: the time orbitblit and tvnoise take
// from their start to their first frame (the painting of 786 432 pixels, one PlotPixel each,
// and the first blit), against a budget of 100 ms. Per frame: the stretch blit of each
// program's window sequence onto a 1024 x 768 front surface (made by the runtime, as on a
// display that cannot show the stretch unmade; an X display's rows take it straight from
// the back surface, which bench/present's full screens measure), and right after it, on the
// same rectangles, a memset of the front surface and SDL_BlitScaled (nearest pixel, SDL's
// own software stretch) between SDL surfaces of the same size and format, and the plain
// loop a user would write to cover the surface with pixels (std::fill_n of one 32-bit
// value: ordinary stores, where memset has the C library's string stores). Each blit is
// set against the others of its own frame, so that a busy machine slows all alike; the
// medians of these ratios are the figures.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/runtime_state.h"
#include "device/headless/headless_device.h"
#include "device/run_harness.h"
#include "graphics/graphics_state.h"
#include "quickjolt/numbers.h"
#include "quickjolt/quickjolt.h"

int orbitblitMain();
int tvnoiseMain();

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr double kStartUpBudgetMs = 100;
constexpr double kBlitBudgetMemsets = 1.5;
constexpr double kGoalTimesSdl = 1.5;

using Clock = std::chrono::steady_clock;
double microsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// ---- Start-up -------------------------------------------------------------------------

struct StartUp {
  const char* name;
  int (*entry)();
  std::vector<double> millis;
};
StartUp startUps[] = {{"orbitblit", orbitblitMain, {}}, {"tvnoise", tvnoiseMain, {}}};

void startUpToFirstFrame(benchmark::State& state, StartUp* program) {
  for (auto _ : state) {
    qj::HeadlessOptions options;
    options.maxFrames = 1;
    const qj::HeadlessResult result = qj::runHeadless(program->entry, std::move(options));
    const double ms = result.frameMicros.empty() ? 0 : result.frameMicros[0] / 1000.0;
    program->millis.push_back(ms);
    state.SetIterationTime(ms / 1000);
  }
  state.counters["ms"] = median(program->millis);
  state.counters["budget_ms"] = kStartUpBudgetMs;
}

// ---- The stretch blit per frame --------------------------------------------------------

// orbitblit's windows round one orbit, as the program computes them.
std::vector<RECT> orbitWindows() {
  std::vector<RECT> windows;
  float angle = 0;
  do {
    const int left = qj::roundEven(std::cos(double(angle)) * 240 + 512);
    const int top = qj::roundEven(std::sin(double(angle)) * 192 + 384);
    windows.push_back(RECT{left, top, left + 256, top + 192});
    angle = qj::toFloat(double(angle) + double(0.01f));
    if (angle >= 6.2831855f) angle = 0;
  } while (angle != 0);
  return windows;
}

// tvnoise's windows: anywhere inside the back buffer.
std::vector<RECT> noiseWindows() {
  std::vector<RECT> windows;
  std::mt19937 generator(1);
  for (int i = 0; i < 629; ++i) {
    const int left = int(generator() % 769), top = int(generator() % 409);
    windows.push_back(RECT{left, top, left + 256, top + 360});
  }
  return windows;
}

struct Stretch {
  const char* name;
  std::vector<RECT> (*windows)();
  std::vector<double> blitMicros, memsets, fills, timesSdl;
  long mismatches = -1;  // pixels where SDL's stretch picked another source pixel than ours
};
Stretch stretches[] = {{"orbitblit 256x192", orbitWindows, {}, {}, {}, {}},
                       {"tvnoise 256x360", noiseWindows, {}, {}, {}, {}}};

SDL_Surface* sdlSurfaceOver(qj::Surface& s) {
  return SDL_CreateRGBSurfaceWithFormatFrom(s.storage.data(), s.width, s.height, 32, s.pitch,
                                            SDL_PIXELFORMAT_RGB888);
}

void stretchBesideMemsetAndSdl(benchmark::State& state, Stretch* stretch) {
  const std::vector<RECT> windows = stretch->windows();
  for (auto _ : state) {
    // The stretch the runtime makes itself: a display that cannot show the front unmade
    // (Wayland, a page, X without shared memory).
    qj::HeadlessOptions options;
    options.showsStretchedFrames = false;
    qj::HeadlessDevice headless{options};
    qj::RunScope run(headless.roles(), 1);
    OpenFullScreen(kWidth, kHeight, 32, "");
    qj::Surface& back = qj::graphics().screen.back();
    for (int y = 0; y < kHeight; ++y) {  // every pixel unlike its neighbours
      auto* row = reinterpret_cast<std::uint32_t*>(back.row(y));
      for (int x = 0; x < kWidth; ++x) row[x] = std::uint32_t(x * 7919 + y * 104729) & 0xFFFFFF;
    }
    IDirectDrawSurface7* front = ScreenFrontSurface();
    qj::Surface& frontPixels = qj::frontBuffer(qj::graphics().screen).pixels;
    qj::Surface sdlTarget = qj::Surface::make(kWidth, kHeight, qj::PixelFormat::Rgb888);
    SDL_Surface* sdlBack = sdlSurfaceOver(back);
    SDL_Surface* sdlFront = sdlSurfaceOver(sdlTarget);
    SDL_SetSurfaceBlendMode(sdlBack, SDL_BLENDMODE_NONE);
    const RECT whole{0, 0, kWidth, kHeight};
    DDBLTFX effects{};
    effects.dwSize = sizeof(DDBLTFX);

    std::vector<double> blits, memsets, fills, sdl;
    long mismatches = 0;
    for (std::size_t i = 0; i < windows.size(); ++i) {
      const RECT& w = windows[i];
      auto start = Clock::now();
      front->Blt(&whole, ScreenBackSurface(), &w, DDBLT_WAIT, &effects);
      benchmark::ClobberMemory();
      blits.push_back(microsSince(start));

      start = Clock::now();
      std::memset(frontPixels.storage.data(), int(i & 0xFF), frontPixels.storage.size());
      benchmark::ClobberMemory();
      memsets.push_back(microsSince(start));

      start = Clock::now();
      std::fill_n(reinterpret_cast<std::uint32_t*>(frontPixels.storage.data()), frontPixels.storage.size() / 4,
                  std::uint32_t(0x10203 * i));
      benchmark::ClobberMemory();
      fills.push_back(microsSince(start));

      SDL_Rect from{w.left, w.top, w.right - w.left, w.bottom - w.top}, to{0, 0, kWidth, kHeight};
      start = Clock::now();
      SDL_BlitScaled(sdlBack, &from, sdlFront, &to);
      benchmark::ClobberMemory();
      sdl.push_back(microsSince(start));

      if (i == 0) {  // the two stretches side by side, once: how often they pick alike
        front->Blt(&whole, ScreenBackSurface(), &w, DDBLT_WAIT, &effects);
        for (int y = 0; y < kHeight; ++y)
          mismatches += std::memcmp(frontPixels.row(y), sdlTarget.row(y), kWidth * 4) != 0;
      }
    }
    SDL_FreeSurface(sdlBack);
    SDL_FreeSurface(sdlFront);

    std::vector<double> inMemsets, inFills, timesSdl;
    for (std::size_t i = 0; i < blits.size(); ++i) {
      inMemsets.push_back(blits[i] / std::max(memsets[i], 0.001));
      inFills.push_back(blits[i] / std::max(fills[i], 0.001));
      timesSdl.push_back(sdl[i] / std::max(blits[i], 0.001));
    }
    stretch->blitMicros.push_back(median(blits));
    stretch->memsets.push_back(median(inMemsets));
    stretch->fills.push_back(median(inFills));
    stretch->timesSdl.push_back(median(timesSdl));
    stretch->mismatches = mismatches;
    state.SetIterationTime(median(blits) / 1e6);
  }
  state.counters["memsets"] = median(stretch->memsets);
  state.counters["x_sdl"] = median(stretch->timesSdl);
}

bool printTable() {
  bool within = true;
  std::printf("\n%-20s %10s %10s\n", "start-up", "ms", "budget");
  for (const StartUp& p : startUps) {
    if (p.millis.empty()) continue;
    const double ms = median(p.millis);
    within = within && ms <= kStartUpBudgetMs;
    std::printf("%-20s %10.1f %10.0f%s\n", p.name, ms, kStartUpBudgetMs, ms <= kStartUpBudgetMs ? "" : "  OVER");
  }
  std::printf("\n%-20s %9s %8s %7s %8s %10s %6s %16s\n", "stretch 1024x768", "blit us", "memsets", "budget",
              "fill_ns", "x SDL2", "goal", "rows unlike SDL");
  for (const Stretch& s : stretches) {
    if (s.memsets.empty()) continue;
    const double memsets = median(s.memsets), timesSdl = median(s.timesSdl);
    within = within && memsets <= kBlitBudgetMemsets;
    std::printf("%-20s %9.1f %8.2f %7.1f%s %8.2f %9.2fx %5.1fx%s %10ld\n", s.name, median(s.blitMicros), memsets,
                kBlitBudgetMemsets, memsets <= kBlitBudgetMemsets ? "" : " OVER", median(s.fills), timesSdl,
                kGoalTimesSdl, timesSdl >= kGoalTimesSdl ? "" : " (below)", s.mismatches);
  }
  return within;
}

}  // namespace

int main(int argc, char** argv) {
  for (StartUp& p : startUps)
    benchmark::RegisterBenchmark((std::string("StartUp/") + p.name).c_str(), startUpToFirstFrame, &p)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
  for (Stretch& s : stretches)
    benchmark::RegisterBenchmark((std::string("Stretch/") + s.name).c_str(), stretchBesideMemsetAndSdl, &s)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(5);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return printTable() ? 0 : 1;
}
