#include "device/x11/x_pointer.h"

#include <X11/Xlib.h>

#include "device/x11/sdl_x_window.h"

namespace qj {

bool queryPointerIn(SDL_Window* window, int& x, int& y) {
  const XSideOfWindow side = xSideOf(window);
  if (!side) return false;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0;
  unsigned buttons = 0;
  if (!XQueryPointer(side.display, side.window, &root, &child, &rootX, &rootY, &x, &y, &buttons)) x = y = -1;
  return true;
}

}  // namespace qj
