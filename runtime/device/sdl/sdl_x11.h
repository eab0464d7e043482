// The X11 side of SDL's windows, for the X11 pieces (shared images, the window watch):
// the connection and window an SDL window lives on, and the connection's own events.
#pragma once

#include <SDL2/SDL.h>

struct _XDisplay;

namespace qj {

struct XWindowOfSdl {
  _XDisplay* display = nullptr;  // null when the window is not an X11 window
  unsigned long window = 0;
};

XWindowOfSdl xWindowOfSdl(SDL_Window* window);
// On X11, fills the window black by the server's own drawing, with no picture of the
// window's size in this process; false elsewhere.
bool paintXWindowBlack(SDL_Window* window);
// On X11 only, and once: the window watch takes the errors of SDL's connection, and
// SDL passes on the window system's own events (for noteSdlXEvent).
void watchSdlXWindows(SDL_Window* window);
// Hands an X event SDL passed on to the window watch.
void noteSdlXEvent(const SDL_Event& event);

}  // namespace qj
