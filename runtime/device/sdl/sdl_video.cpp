#include "device/sdl/sdl_video.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "device/application_id.h"
#include "device/no_display.h"
#include "device/x11/x_display_loss.h"
#include "device/x11/x_server_probe.h"

namespace qj {

namespace {

bool videoUp = false;
bool videoFailed = false;

bool hasText(const char* value) { return value && *value; }

// Wayland's socket, as its library finds it: WAYLAND_DISPLAY absolute, or in the runtime
// directory (named "wayland-0" when not given).
bool waylandSocketThere() {
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  std::string path;
  if (hasText(wayland) && wayland[0] == '/') path = wayland;
  else if (hasText(runtimeDir) && hasText(wayland)) path = std::string(runtimeDir) + "/" + wayland;
  else return false;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Bits per pixel as the display reports them: 15, 16, 24 (three bytes a pixel) or 32.
int depthOf(Uint32 format) {
  const int bits = SDL_BITSPERPIXEL(format);
  if (bits == 15 || bits == 16) return bits;
  return SDL_BYTESPERPIXEL(format) == 3 ? 24 : 32;
}

}  // namespace

bool sdlCanRun() { return hasText(std::getenv("SDL_VIDEODRIVER")) || xServerAnswers(std::getenv("DISPLAY")) || waylandSocketThere(); }

bool startSdlVideo() {
  if (videoUp) return true;
  if (videoFailed) return false;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the close signals are ours
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The window surface is the window system's own image, not a texture of a GPU
  // renderer (which, without a GPU, is a software rasteriser many times dearer).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The windows' class (WM_CLASS) is the program's application id, unless the user set one.
  if (!applicationId().empty()) setenv("SDL_VIDEO_X11_WMCLASS", applicationId().c_str(), 0);
  // Wayland's library complains on standard error when it has no runtime directory to
  // find a compositor in; without one (and no absolute socket named) there is no Wayland
  // display to find, so it is not asked.
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!std::getenv("SDL_VIDEODRIVER") && !hasText(runtimeDir) && !(wayland && wayland[0] == '/'))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    videoFailed = true;
    tellNoDisplay(SDL_GetError());
    return false;
  }
  // Without a display SDL falls back to a driver that shows nothing, and a program would
  // run unseen for ever: unless such a driver was asked for by name, that is no display.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !SDL_getenv("SDL_VIDEODRIVER")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoFailed = true;
    tellNoDisplay();
    return false;
  }
  endQuietlyOnDisplayLoss();
  videoUp = true;
  return true;
}

bool sdlVideoUp() { return videoUp; }

void stopSdlVideo() {
  if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoUp = false;
  SDL_Quit();
}

std::optional<DesktopMode> sdlDesktopMode() {
  if (!startSdlVideo()) return std::nullopt;
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return std::nullopt;
  DesktopMode d;
  d.width = mode.w;
  d.height = mode.h;
  d.depth = depthOf(mode.format);
  d.refreshHz = mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  return d;
}

int sdlRefreshHz(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}

}  // namespace qj
