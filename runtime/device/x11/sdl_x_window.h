// The X side of an SDL window, for the requests SDL does not make itself. Kept apart so
// that the X11 headers' macros stay out of the device's code.
#pragma once

#include <SDL2/SDL.h>

struct _XDisplay;

namespace qj {

struct XSideOfWindow {
  _XDisplay* display = nullptr;  // SDL's own connection
  unsigned long window = 0;
  explicit operator bool() const { return display != nullptr && window != 0; }
};

// Empty when the window is not an X11 one (Wayland, no window).
XSideOfWindow xSideOf(SDL_Window* window);

}  // namespace qj
