// One display path's own cost of a present, as a program of that shape meets it: the
// backend the table picks (QJ_DEVICE names one) opens an 800 x 600 window with its
// screen's back buffer where the device offers to keep it (as OpenScreenInWindow makes
// it), or a full screen; each frame changes `rows` rows of the back buffer (all of them
// with "all"), then waits for the retrace and presents. It prints the CPU time of the
// presents alone and of the changes, a frame on average, in microseconds, for
// wayland_bench.py to set beside a memcpy and the compositor's own time.
//
// Usage: present_client window|full WIDTHxHEIGHTxDEPTH ROWS|all FRAMES
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <time.h>

#include "core/surface.h"
#include "device/backend.h"
#include "device/device.h"

namespace {

constexpr int kWarmUp = 30;

double cpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// A band of `rows` rows moves down the frame, one colour a frame (a game's moving parts
// over a still background); with rows = the height every row changes every frame.
void changeRows(qj::Surface& s, int frame, int rows) {
  const int top = rows >= s.height ? 0 : (frame * 7) % (s.height - rows);
  const std::uint32_t pixel = s.pixelOf(((frame * 37) & 0xFF) | ((frame * 11 & 0xFF) << 8) | 0x400000);
  for (int y = top; y < top + rows; ++y)
    for (int x = 0; x < s.width; ++x)
      std::memcpy(s.row(y) + x * s.bytesPerPixel(), &pixel, static_cast<std::size_t>(s.bytesPerPixel()));
}

int run(int argc, char** argv) {
  int width = 0, height = 0, depth = 0;
  if (argc != 5 || std::sscanf(argv[2], "%dx%dx%d", &width, &height, &depth) != 3) {
    std::fprintf(stderr, "usage: present_client window|full WIDTHxHEIGHTxDEPTH ROWS|all FRAMES\n");
    return 2;
  }
  const bool fullScreen = std::strcmp(argv[1], "full") == 0;
  const int rows = std::strcmp(argv[3], "all") == 0 ? height : std::atoi(argv[3]);
  const int frames = std::atoi(argv[4]);
  std::string told;
  const qj::BackendRow& row = qj::pickBackend(qj::backendTable(), std::getenv("QJ_DEVICE"), told);
  std::fputs(told.c_str(), stderr);
  std::unique_ptr<qj::Backend> backend = row.create();
  qj::DisplayDevice* device = backend->roles().display;
  const int id = fullScreen ? -2 : 1;
  qj::WindowRequest request;
  request.width = width;
  request.height = height;
  request.title = "present client";
  request.fullScreen = fullScreen;
  if (!device->openWindow(id, request)) return 1;
  const auto format = depth == 16 ? qj::PixelFormat::Rgb565 : qj::PixelFormat::Rgb888;
  qj::Surface back = qj::Surface::make(width, height, format, 0,
                                       fullScreen ? nullptr : device->sharedPixels(id, width, height, format));
  double presentUs = 0, drawUs = 0;
  for (int i = 0; i < kWarmUp + frames; ++i) {
    const double t0 = cpuMicros();
    changeRows(back, i, rows);
    const double t1 = cpuMicros();
    device->pumpInput();
    device->waitForRetrace(id);
    const double t2 = cpuMicros();
    device->showPixels(id, back);
    const double t3 = cpuMicros();
    if (i >= kWarmUp) drawUs += t1 - t0, presentUs += t3 - t2;
  }
  std::printf("backend=%s present_cpu_us=%.1f draw_cpu_us=%.1f\n", std::string(row.name).c_str(),
              presentUs / frames, drawUs / frames);
  device->closeWindow(id);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const qj::ProgramEnded&) {
    return 0;
  }
}
