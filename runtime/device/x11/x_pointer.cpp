/*
 * Answers from a kept position and makes the round trip only when the window differs from the one
 * last asked for.
 */
#include "device/x11/x_pointer.h"

#include <X11/Xlib.h>

namespace qj {

void XPointer::positionIn(Display* display, unsigned long window, int& x, int& y) {
  // forget() leaves 0 here, which no real window has, so the next call asks again.
  if (window != askedFor_) {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0;
    unsigned buttons = 0;
    if (!XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x_, &y_, &buttons)) x_ = y_ = -1;
    askedFor_ = window;
  }
  x = x_;
  y = y_;
}

}  // namespace qj
