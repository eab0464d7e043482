// The cost of showing a finished frame, by display path, measured side by side on the
// display named by DISPLAY: SDL's OpenGL renderer, SDL's software renderer, SDL's window
// surface with SDL's own scaled blit, and ours: the runtime's own device, as a program of
// that shape uses it (a window showing its back buffer, made where the device offers to
// keep it; a full screen showing its back buffer scaled). For an 800 x 600 window shown
// 1:1, full screens of 640 x 480, 800 x 600 (16 and 32 bits) and 1024 x 768 on the whole
// display, and a full screen of the display's own size (shown 1:1) it prints the process
// CPU time per presented frame (renderer threads included) in memcpys of the displayed
// frame (the client's side; the X server's copy is its own).
//
// A shared machine's noise is ±40 % on a single run: the figures are medians over rounds,
// each round running every path of a case for a short run, in an order that turns from
// round to round, against a memcpy unit measured in the same round. Two units: a memcpy
// between two buffers of the displayed frame's size in the cache ("hot"), and a memcpy of
// the displayed frame into the image the X server reads, right after the server has read
// it ("to server"): what a plain copy of the whole displayed frame for the server pays, as
// the server's reading leaves those lines shared with its core, so that each store waits for
// its line (our scaler's stores bypass the cache for that reason). The window case and the
// full screen of the display's size also show the copying path the device falls back to
// ("ours, copy") and what the program's drawing costs in each (a full write of the frame
// into its back buffer, private memory or the shared image the server reads). Without a
// display it says so and ends with 0.
// QJ_BENCH_ROUNDS and QJ_BENCH_FRAMES set the rounds (9) and frames a run (40);
// QJ_BENCH_CASE=TEXT runs only the cases whose name holds TEXT.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <time.h>

#include "core/surface.h"
#include "device/device.h"
#include "device/sdl/sdl_backend.h"

namespace {

constexpr int kWarmUp = 8;

struct Case {
  const char* name;
  int width, height;
  qj::PixelFormat format;
  bool fullScreen;
};

const Case kCases[] = {
    {"window 800x600x32", 800, 600, qj::PixelFormat::Rgb888, false},
    {"full 640x480x32", 640, 480, qj::PixelFormat::Rgb888, true},
    {"full 800x600x16", 800, 600, qj::PixelFormat::Rgb565, true},
    {"full 800x600x32", 800, 600, qj::PixelFormat::Rgb888, true},
    {"full 1024x768x32", 1024, 768, qj::PixelFormat::Rgb888, true},
    {"full desktop x32", 0, 0, qj::PixelFormat::Rgb888, true},  // the display's own size
};

enum class Path { OpenGl, Software, WindowSurface, Ours, OursCopy };
constexpr int kPaths = 5;
const char* const kPathNames[kPaths] = {"SDL OpenGL", "SDL software", "SDL surface", "ours", "ours, copy"};

int envOr(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

double cpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// A frame with detail everywhere, changed a little each time (as a demo's is).
void drawFrame(qj::Surface& s, int frame) {
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const int colour = ((x + frame) & 0xFF) | (((y * 3) & 0xFF) << 8) | ((((x ^ y) + frame) & 0xFF) << 16);
      const std::uint32_t p = s.pixelOf(colour);
      std::memcpy(s.row(y) + x * s.bytesPerPixel(), &p, static_cast<std::size_t>(s.bytesPerPixel()));
    }
}

// Lets the window manager map and size a new window (the same wait for every path).
void settle(qj::DisplayDevice* device) {
  for (int i = 0; i < 15; ++i) {
    if (device) {
      device->pumpInput();
    } else {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {}
    }
    SDL_Delay(10);
  }
}

struct Run {
  double presentUs = -1;  // CPU per presented frame; < 0: the path is missing
  double drawUs = -1;     // the program's drawing per frame, where the run measures it
};

// SDL's own paths: the frames go from the program's memory through SDL.
Run measureSdl(Path path, const Case& c, const std::vector<qj::Surface>& frames, int count) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, path == Path::OpenGl ? "opengl" : "software");
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (c.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
  SDL_Window* window = SDL_CreateWindow("present bench", 0, 0, c.width, c.height, flags);
  if (!window) return {};
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  const Uint32 sdlFormat = c.format == qj::PixelFormat::Rgb888 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565;
  if (path != Path::WindowSurface) {
    renderer = SDL_CreateRenderer(window, -1, path == Path::OpenGl ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
    if (renderer) texture = SDL_CreateTexture(renderer, sdlFormat, SDL_TEXTUREACCESS_STREAMING, c.width, c.height);
    if (!texture) {
      if (renderer) SDL_DestroyRenderer(renderer);
      SDL_DestroyWindow(window);
      return {};
    }
    if (c.fullScreen) SDL_RenderSetLogicalSize(renderer, c.width, c.height);
  }
  settle(nullptr);
  SDL_Surface* paintedOn = nullptr;
  double start = 0;
  for (int i = 0; i < kWarmUp + count; ++i) {
    if (i == kWarmUp) start = cpuMicros();
    const qj::Surface& frame = frames[static_cast<std::size_t>(i) % frames.size()];
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
    if (renderer) {
      SDL_UpdateTexture(texture, nullptr, frame.storage.data(), frame.pitch);
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
      continue;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) break;
    // Aspect kept and centred, as ours.
    int pw = surface->w, ph = surface->w * c.height / c.width;
    if (ph > surface->h) ph = surface->h, pw = surface->h * c.width / c.height;
    SDL_Rect rect = c.fullScreen ? SDL_Rect{(surface->w - pw) / 2, (surface->h - ph) / 2, pw, ph}
                                 : SDL_Rect{0, 0, c.width, c.height};
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(frame.storage.data()),
                                                             frame.width, frame.height, frame.bytesPerPixel() * 8,
                                                             frame.pitch, sdlFormat);
    if (surface != paintedOn) SDL_FillRect(surface, nullptr, 0);
    SDL_BlitScaled(source, nullptr, surface, &rect);
    SDL_FreeSurface(source);
    if (surface != paintedOn) {
      SDL_UpdateWindowSurface(window);
      paintedOn = surface;
    } else {
      SDL_UpdateWindowSurfaceRects(window, &rect, 1);
    }
  }
  Run run;
  run.presentUs = (cpuMicros() - start) / count;
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  return run;
}

// Ours: the runtime's device, called as the runtime calls it for this program shape. A
// full screen shows its back buffer (the frame) scaled. A window, or a full screen of the
// display's size, shows its back buffer 1:1: made where the device offers to keep it
// ("ours", as OpenScreenInWindow and OpenFullScreen make it), or on the heap ("ours,
// copy", the path without a shared image); the program draws each frame into it first,
// timed apart.
Run measureOurs(qj::DisplayDevice& device, Path path, const Case& c, bool oneToOne,
                const std::vector<qj::Surface>& frames, int count) {
  const int id = c.fullScreen ? -2 : 1;
  qj::WindowRequest request;
  request.width = c.width;
  request.height = c.height;
  request.title = "present bench";
  request.fullScreen = c.fullScreen;
  if (!device.openWindow(id, request)) return {};
  qj::Surface back;
  if (oneToOne) {
    auto home = path == Path::Ours ? device.sharedPixels(id, c.width, c.height, c.format) : nullptr;
    back = qj::Surface::make(c.width, c.height, c.format, 0, std::move(home));
  }
  settle(&device);
  double presentUs = 0, drawUs = 0;
  for (int i = 0; i < kWarmUp + count; ++i) {
    const bool timed = i >= kWarmUp;
    const qj::Surface& frame = frames[static_cast<std::size_t>(i) % frames.size()];
    const double t0 = cpuMicros();
    if (oneToOne) std::memcpy(back.storage.data(), frame.storage.data(), frame.storage.size());
    const double t1 = cpuMicros();
    device.pumpInput();
    device.showPixels(id, oneToOne ? back : frame);
    const double t2 = cpuMicros();
    if (timed) drawUs += t1 - t0, presentUs += t2 - t1;
  }
  device.closeWindow(id);
  Run run;
  run.presentUs = presentUs / count;
  if (oneToOne) run.drawUs = drawUs / count;
  return run;
}

// CPU microseconds of one memcpy of `bytes` between page-aligned buffers (the median).
double memcpyMicros(std::size_t bytes) {
  qj::AlignedBytes from(bytes, 1), to(bytes, 0);
  std::vector<double> times;
  for (int i = 0; i < 21; ++i) {
    const double t = cpuMicros();
    std::memcpy(to.data(), from.data(), bytes);
    times.push_back(cpuMicros() - t);
    from[static_cast<std::size_t>(i)] = to[static_cast<std::size_t>(bytes - 1 - static_cast<std::size_t>(i))];
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// CPU microseconds of one memcpy of the displayed frame (from a buffer in the cache) into
// the image the X server reads, SDL's window surface of a window or full screen of this
// case, each right after the server has read it (the median); < 0 without one.
double serverCopyMicros(const Case& c) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the X server's own image, not a texture
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (c.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
  SDL_Window* window = SDL_CreateWindow("present bench", 0, 0, c.width, c.height, flags);
  if (!window) return -1;
  settle(nullptr);
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  double median = -1;
  if (surface && surface->pixels) {
    const std::size_t bytes = static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h);
    qj::AlignedBytes from(bytes, 1);
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
      SDL_UpdateWindowSurface(window);  // the server reads the image (SDL waits for it)
      const double t = cpuMicros();
      std::memcpy(surface->pixels, from.data(), bytes);
      times.push_back(cpuMicros() - t);
      from[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    std::sort(times.begin(), times.end());
    median = times[times.size() / 2];
  }
  SDL_DestroyWindow(window);
  return median;
}

struct Spread {
  double median = 0, low = 0, high = 0;
};

Spread spreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

void printFigure(const std::vector<double>& perRound) {
  if (perRound.empty()) {
    std::printf(" %20s", "n/a");
    return;
  }
  const Spread s = spreadOf(perRound);
  char text[64];
  std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", s.median, s.low, s.high);
  std::printf(" %20s", text);
}

int runBench() {
  const char* display = SDL_getenv("DISPLAY");
  if (!display || !*display) {
    std::printf("present_bench: skipped: no display\n");
    return 0;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::printf("present_bench: skipped: no display (%s)\n", SDL_GetError());
    return 0;
  }
  const int rounds = envOr("QJ_BENCH_ROUNDS", 9), count = envOr("QJ_BENCH_FRAMES", 40);
  std::unique_ptr<qj::Backend> backend = qj::kSdlBackend.create();
  qj::DisplayDevice* device = backend->roles().display;
  SDL_DisplayMode mode{};
  SDL_GetDesktopDisplayMode(0, &mode);
  std::printf("display %dx%d; %d rounds of %d frames a path; CPU per presented frame in memcpys of the displayed\n"
              "frame: median (lowest-highest) of the rounds, by the hot unit and (the line below) by the unit of a\n"
              "copy to the server; draw: the program's full write of a frame into its back buffer, in the same unit\n",
              mode.w, mode.h, rounds, count);
  std::printf("%-18s %9s", "case", "memcpy us");
  for (const char* name : kPathNames) std::printf(" %20s", name);
  std::printf(" %20s %20s\n", "draw, ours", "draw, ours copy");
  const char* only = std::getenv("QJ_BENCH_CASE");
  for (Case c : kCases) {
    if (only && !std::strstr(c.name, only)) continue;
    if (c.width == 0) c.width = mode.w, c.height = mode.h;
    const bool oneToOne = !c.fullScreen || (c.width == mode.w && c.height == mode.h);
    std::vector<qj::Surface> frames;
    for (int i = 0; i < 4; ++i) {
      frames.push_back(qj::Surface::make(c.width, c.height, c.format));
      drawFrame(frames.back(), i);
    }
    const int shownW = c.fullScreen ? mode.w : c.width, shownH = c.fullScreen ? mode.h : c.height;
    const std::size_t unitBytes = static_cast<std::size_t>(shownW) * shownH * 4;
    // Each round's microseconds, and its two units.
    std::vector<double> hotUnits, serverUnits, presents[kPaths], draws[kPaths];
    std::vector<int> roundOf[kPaths], drawRoundOf[kPaths];
    for (int r = 0; r < rounds; ++r) {
      hotUnits.push_back(memcpyMicros(unitBytes));
      serverUnits.push_back(serverCopyMicros(c));
      for (int k = 0; k < kPaths; ++k) {
        const auto path = static_cast<Path>((k + r) % kPaths);
        const int p = static_cast<int>(path);
        if (path == Path::OursCopy && !oneToOne) continue;  // one path for a scaled full screen
        const Run run = path == Path::Ours || path == Path::OursCopy
                            ? measureOurs(*device, path, c, oneToOne, frames, count)
                            : measureSdl(path, c, frames, count);
        if (run.presentUs >= 0) presents[p].push_back(run.presentUs), roundOf[p].push_back(r);
        if (run.drawUs >= 0) draws[p].push_back(run.drawUs), drawRoundOf[p].push_back(r);
      }
    }
    auto inUnits = [](const std::vector<double>& us, const std::vector<int>& rounds, const std::vector<double>& units) {
      std::vector<double> figures;
      for (std::size_t i = 0; i < us.size(); ++i)
        if (units[static_cast<std::size_t>(rounds[i])] > 0) figures.push_back(us[i] / units[static_cast<std::size_t>(rounds[i])]);
      return figures;
    };
    for (const auto* units : {&hotUnits, &serverUnits}) {
      if (units == &hotUnits) std::printf("%-18s %9.0f", c.name, spreadOf(*units).median);
      else std::printf("%-18s %9.0f", "  to server", spreadOf(*units).median);
      for (int p = 0; p < kPaths; ++p) printFigure(inUnits(presents[p], roundOf[p], *units));
      if (oneToOne) {
        for (const Path p : {Path::Ours, Path::OursCopy}) {
          const int i = static_cast<int>(p);
          printFigure(inUnits(draws[i], drawRoundOf[i], *units));
        }
      }
      std::printf("\n");
    }
    std::fflush(stdout);
  }
  backend.reset();
  SDL_Quit();
  return 0;
}

}  // namespace

int main() {
  try {
    return runBench();
  } catch (const qj::ProgramEnded&) {  // Ctrl+C, as it ends a program
    return 0;
  }
}
