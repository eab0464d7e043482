// The cost of showing a finished frame, by display path, measured side by side in one
// run on the display named by DISPLAY: SDL's OpenGL renderer, SDL's software renderer,
// SDL's window surface with SDL's own scaled blit, and ours (our scaler writing once into
// the window surface). For an 800 x 600 window shown 1:1 and for full screens of
// 640 x 480, 800 x 600 (16 and 32 bits) and 1024 x 768 on the whole display, it prints the
// process CPU time per presented frame (renderer threads included) in microseconds and
// in memcpys of the displayed frame (the client's side; the X server's copy is its own).
// Without a display it says so and ends with 0.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <time.h>

#include "core/surface.h"
#include "device/sdl/frame_scaler.h"

namespace {

constexpr int kWarmUp = 10;
constexpr int kFrames = 120;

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
};

enum class Path { OpenGl, Software, WindowSurface, Ours };
const char* const kPathNames[] = {"SDL OpenGL", "SDL software", "SDL surface", "ours"};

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

// Opens the window the case shows in and waits until the window manager gave it its size.
SDL_Window* openWindow(const Case& c) {
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (c.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
  SDL_Window* w = SDL_CreateWindow("present bench", 0, 0, c.width, c.height, flags);
  if (!w) return nullptr;
  SDL_DisplayMode mode{};
  SDL_GetDesktopDisplayMode(0, &mode);
  const int wantW = c.fullScreen ? mode.w : c.width, wantH = c.fullScreen ? mode.h : c.height;
  for (int i = 0; i < 100; ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww == wantW && wh == wantH && i > 10) break;
    SDL_Delay(10);
  }
  return w;
}

// CPU microseconds per presented frame of one path and case; < 0 when the path is missing.
double measure(Path path, const Case& c, std::vector<qj::Surface>& frames) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, path == Path::OpenGl ? "opengl" : "software");
  SDL_Window* window = openWindow(c);
  if (!window) return -1;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  const Uint32 sdlFormat = c.format == qj::PixelFormat::Rgb888 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565;
  if (path == Path::OpenGl || path == Path::Software) {
    renderer = SDL_CreateRenderer(window, -1, path == Path::OpenGl ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
    if (renderer) texture = SDL_CreateTexture(renderer, sdlFormat, SDL_TEXTUREACCESS_STREAMING, c.width, c.height);
    if (!texture) {
      if (renderer) SDL_DestroyRenderer(renderer);
      SDL_DestroyWindow(window);
      return -1;
    }
    if (c.fullScreen) SDL_RenderSetLogicalSize(renderer, c.width, c.height);
  }
  qj::FrameScaler scaler;
  SDL_Surface* paintedOn = nullptr;
  double start = 0;
  for (int i = 0; i < kWarmUp + kFrames; ++i) {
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
    const qj::PictureRect picture = c.fullScreen ? qj::fitPicture(c.width, c.height, surface->w, surface->h)
                                                 : qj::PictureRect{0, 0, c.width, c.height};
    SDL_Rect rect{picture.x, picture.y, picture.width, picture.height};
    if (path == Path::WindowSurface) {
      SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(frame.storage.data()),
                                                               frame.width, frame.height, frame.bytesPerPixel() * 8,
                                                               frame.pitch, sdlFormat);
      if (surface != paintedOn) SDL_FillRect(surface, nullptr, 0);
      SDL_BlitScaled(source, nullptr, surface, &rect);
      SDL_FreeSurface(source);
    } else {
      const qj::PixelTarget target{static_cast<std::uint8_t*>(surface->pixels), surface->w, surface->h,
                                   surface->pitch, qj::PixelFormat::Rgb888};
      if (surface != paintedOn) qj::FrameScaler::paintBars(target, picture);
      scaler.scale(frame, target, picture);
    }
    if (surface != paintedOn) {
      SDL_UpdateWindowSurface(window);
      paintedOn = surface;
    } else {
      SDL_UpdateWindowSurfaceRects(window, &rect, 1);
    }
  }
  const double perFrame = (cpuMicros() - start) / kFrames;
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  return perFrame;
}

// CPU microseconds of one memcpy of `bytes` between page-aligned buffers (the median).
double memcpyMicros(std::size_t bytes) {
  qj::AlignedBytes from(bytes, 1), to(bytes, 0);
  std::vector<double> times;
  for (int i = 0; i < 41; ++i) {
    const double t = cpuMicros();
    std::memcpy(to.data(), from.data(), bytes);
    times.push_back(cpuMicros() - t);
    from[static_cast<std::size_t>(i)] = to[static_cast<std::size_t>(bytes - 1 - static_cast<std::size_t>(i))];
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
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
  SDL_DisplayMode mode{};
  SDL_GetDesktopDisplayMode(0, &mode);
  std::printf("display %dx%d, %d frames a case; CPU us per presented frame (memcpys of the displayed frame)\n",
              mode.w, mode.h, kFrames);
  std::printf("%-18s %10s", "case", "memcpy us");
  for (const char* name : kPathNames) std::printf(" %22s", name);
  std::printf("\n");
  for (const Case& c : kCases) {
    std::vector<qj::Surface> frames;
    for (int i = 0; i < 4; ++i) {
      frames.push_back(qj::Surface::make(c.width, c.height, c.format));
      drawFrame(frames.back(), i);
    }
    const int shownW = c.fullScreen ? mode.w : c.width, shownH = c.fullScreen ? mode.h : c.height;
    const double unit = memcpyMicros(static_cast<std::size_t>(shownW) * shownH * 4);
    std::printf("%-18s %10.0f", c.name, unit);
    for (Path path : {Path::OpenGl, Path::Software, Path::WindowSurface, Path::Ours}) {
      const double us = measure(path, c, frames);
      if (us < 0)
        std::printf(" %22s", "n/a");
      else
        std::printf(" %13.0f (%5.2fx)", us, us / unit);
      std::fflush(stdout);
    }
    std::printf("\n");
  }
  SDL_Quit();
  return 0;
}
