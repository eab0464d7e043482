#include "device/x11/x_window_watch.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <array>

namespace qj {

namespace {

// Xlib calls its error handler with no context of ours: the state is the process's.
std::array<unsigned long, 16> lostWindows{};
std::size_t lostCount = 0;
unsigned long errorCount = 0;
Display* watchedDisplay = nullptr;
XErrorHandler previousHandler = nullptr;

void noteLost(unsigned long xWindow) {
  if (xWindow == 0 || xWindowLost(xWindow)) return;
  lostWindows[lostCount % lostWindows.size()] = xWindow;
  ++lostCount;
}

int takeXError(Display* display, XErrorEvent* error) {
  if (display != watchedDisplay) return previousHandler ? previousHandler(display, error) : 0;
  ++errorCount;
  // A request on a window that is gone: that window is lost. Any other error of ours
  // is no reason to end a program that can go on showing its frames.
  if (error->error_code == BadWindow || error->error_code == BadDrawable) noteLost(error->resourceid);
  return 0;
}

}  // namespace

void watchXWindows(Display* display) {
  if (watchedDisplay || !display) return;
  watchedDisplay = display;
  previousHandler = XSetErrorHandler(takeXError);
}

void noteXEvent(const XEvent& event) {
  if (event.type == DestroyNotify) noteLost(event.xdestroywindow.window);
}

void takeXErrors() {
  if (watchedDisplay) XSync(watchedDisplay, False);
}

unsigned long xErrorCount() { return errorCount; }

bool xWindowLost(unsigned long xWindow) {
  const std::size_t n = std::min(lostCount, lostWindows.size());
  return xWindow != 0 && std::find(lostWindows.begin(), lostWindows.begin() + static_cast<long>(n), xWindow) !=
                             lostWindows.begin() + static_cast<long>(n);
}

}  // namespace qj
