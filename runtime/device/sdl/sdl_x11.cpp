/*
 * Looks up the X11 connection and window behind an SDL window; painting and watching both start
 * from that lookup and do nothing when its display is null.
 */
#include "device/sdl/sdl_x11.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include "device/x11/x_window_watch.h"

namespace qj {

XWindowOfSdl xWindowOfSdl(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL checks this version to learn which struct layout the caller was built with; left unset,
  // the query can fail.
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
    return {info.info.x11.display, info.info.x11.window};
#else
  (void)window;
#endif
  return {};
}

bool paintXWindowBlack(SDL_Window* window) {
  const XWindowOfSdl x = xWindowOfSdl(window);
  if (!x.display) return false;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  GC gc = XCreateGC(x.display, x.window, 0, nullptr);
  XSetForeground(x.display, gc, 0);  // black in every true-colour visual
  XFillRectangle(x.display, x.window, gc, 0, 0, static_cast<unsigned>(width),
                 static_cast<unsigned>(height));
  XFreeGC(x.display, gc);
  // Xlib queues the requests above; without a flush the black could wait unsent until a later
  // call.
  XFlush(x.display);
  return true;
}

void watchSdlXWindows(SDL_Window* window) {
  const XWindowOfSdl x = xWindowOfSdl(window);
  if (!x.display) return;
  watchXWindows(x.display);
  // SDL leaves these events off by default, so noteSdlXEvent would otherwise get none to pass on.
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
