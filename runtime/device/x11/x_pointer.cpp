#include "device/x11/x_pointer.h"

#include <X11/Xlib.h>

#include "device/x11/sdl_x_window.h"

namespace qj {

bool XPointer::positionIn(SDL_Window* window, int& x, int& y) {
  if (window != askedFor_) {
    const XSideOfWindow side = xSideOf(window);
    if (!side) return false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0;
    unsigned buttons = 0;
    if (!XQueryPointer(side.display, side.window, &root, &child, &rootX, &rootY, &x_, &y_, &buttons)) x_ = y_ = -1;
    askedFor_ = window;
  }
  x = x_;
  y = y_;
  return true;
}

}  // namespace qj
