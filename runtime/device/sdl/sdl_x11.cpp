#include "device/sdl/sdl_x11.h"

#include <SDL2/SDL_syswm.h>

#include "device/x11/x_window_watch.h"

namespace qj {

XWindowOfSdl xWindowOfSdl(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
    return {info.info.x11.display, info.info.x11.window};
#else
  (void)window;
#endif
  return {};
}

void watchSdlXWindows(SDL_Window* window) {
  const XWindowOfSdl x = xWindowOfSdl(window);
  if (!x.display) return;
  watchXWindows(x.display);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void noteSdlXEvent(const SDL_Event& event) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (event.type == SDL_SYSWMEVENT && event.syswm.msg && event.syswm.msg->subsystem == SDL_SYSWM_X11)
    noteXEvent(event.syswm.msg->msg.x11.event);
#else
  (void)event;
#endif
}

}  // namespace qj
