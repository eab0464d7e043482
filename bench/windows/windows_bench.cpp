// idledoodle headless at 800 x 600: its frames per second (program and runtime, from one
// repaint of the window to the next; it makes and drops an 800 x 600 image every frame)
// and the process's resident memory at frames 1 000 and 10 000, which stays flat when
// nothing a frame makes outlives it. Three runs in one process; the frame rate is the
// median of their frames from 1 001 to 10 000, the memory that of each run. The exit code
// is 1 when the rate is under 1 000 or the memory grows by more than a megabyte between
// the two frames.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <unistd.h>

#include "device/headless/headless_device.h"

int idledoodleMain();

namespace {

constexpr int kRuns = 3;
constexpr int kEarlyFrame = 1000, kLateFrame = 10000;
constexpr double kGoalFramesPerSecond = 1000;
constexpr long kFlatBytes = 1 << 20;

long residentBytes() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

struct Run {
  double framesPerSecond = 0;
  long earlyBytes = 0, lateBytes = 0;
  int frames = 0;
};

Run runIdledoodle() {
  Run run;
  std::uint64_t steadyMicros = 0;
  qj::HeadlessOptions options;
  options.maxFrames = kLateFrame;
  options.keepFrameMicros = false;  // the recorder's own list would grow with the frames
  options.onFrame = [&](const qj::Frame& f) {
    if (f.number > kEarlyFrame) steadyMicros += f.realMicros;
    if (f.number == kEarlyFrame) run.earlyBytes = residentBytes();
    if (f.number == kLateFrame) run.lateBytes = residentBytes();
  };
  const qj::HeadlessResult result = qj::runHeadless(idledoodleMain, std::move(options));
  run.frames = result.frames;
  if (steadyMicros > 0) run.framesPerSecond = (kLateFrame - kEarlyFrame) * 1e6 / double(steadyMicros);
  return run;
}

}  // namespace

int main() {
  std::vector<Run> runs;
  for (int i = 0; i < kRuns; ++i) runs.push_back(runIdledoodle());

  std::printf("%-22s %10s %14s %14s %12s\n", "idledoodle 800x600", "frames/s", "RSS @1000", "RSS @10000",
              "growth");
  bool within = true;
  std::vector<double> rates;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Run& r = runs[i];
    const long growth = r.lateBytes - r.earlyBytes;
    within = within && r.frames == kLateFrame && growth <= kFlatBytes;
    rates.push_back(r.framesPerSecond);
    std::printf("run %-18zu %10.0f %11.1f MB %11.1f MB %9.2f MB%s\n", i + 1, r.framesPerSecond,
                r.earlyBytes / 1048576.0, r.lateBytes / 1048576.0, growth / 1048576.0,
                growth <= kFlatBytes ? "" : "  GROWS");
  }
  std::sort(rates.begin(), rates.end());
  const double rate = rates[rates.size() / 2];
  within = within && rate >= kGoalFramesPerSecond;
  std::printf("median %25.0f frames/s (goal at least %.0f)%s\n", rate, kGoalFramesPerSecond,
              rate >= kGoalFramesPerSecond ? "" : "  BELOW");
  return within ? 0 : 1;
}
