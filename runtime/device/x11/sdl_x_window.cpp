/*
 * Asks SDL for a window's native handles and passes on the X11 pair only when SDL reports that
 * subsystem.
 */
#include "device/x11/sdl_x_window.h"

#include <SDL2/SDL_syswm.h>

namespace qj {

XSideOfWindow xSideOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version before filling the struct, so it must be set first.
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
    return {info.info.x11.display, info.info.x11.window};
#else
  (void)window;
#endif
  return {};
}

}  // namespace qj
