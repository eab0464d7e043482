#include "device/sdl/x_window_watch.h"

#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <array>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace qj {

namespace {

// Xlib calls its error handler with no context of ours: the state is the process's.
std::array<unsigned long, 16> lostWindows{};
std::size_t lostCount = 0;
unsigned long errorCount = 0;

void noteLost(unsigned long xWindow) {
  if (xWindow == 0 || xWindowLost(xWindow)) return;
  lostWindows[lostCount % lostWindows.size()] = xWindow;
  ++lostCount;
}

#if defined(SDL_VIDEO_DRIVER_X11)
Display* watchedDisplay = nullptr;
XErrorHandler previousHandler = nullptr;

int takeXError(Display* display, XErrorEvent* error) {
  if (display != watchedDisplay) return previousHandler ? previousHandler(display, error) : 0;
  ++errorCount;
  // A request on a window that is gone: that window is lost. Any other error of ours
  // is no reason to end a program that can go on showing its frames.
  if (error->error_code == BadWindow || error->error_code == BadDrawable) noteLost(error->resourceid);
  return 0;
}
#endif

}  // namespace

unsigned long xWindowOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
    return info.info.x11.window;
#else
  (void)window;
#endif
  return 0;
}

void watchXWindows(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (watchedDisplay || !window) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  watchedDisplay = info.info.x11.display;
  previousHandler = XSetErrorHandler(takeXError);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
  (void)window;
#endif
}

void noteXEvent(const SDL_Event& event) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify) noteLost(x.xdestroywindow.window);
#else
  (void)event;
#endif
}

void takeXErrors() {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (watchedDisplay) XSync(watchedDisplay, False);
#endif
}

unsigned long xErrorCount() { return errorCount; }

bool xWindowLost(unsigned long xWindow) {
  const std::size_t n = std::min(lostCount, lostWindows.size());
  return xWindow != 0 && std::find(lostWindows.begin(), lostWindows.begin() + static_cast<long>(n), xWindow) !=
                             lostWindows.begin() + static_cast<long>(n);
}

}  // namespace qj
