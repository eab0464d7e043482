// Where the pointer is, asked of the X server itself. SDL's global mouse state follows
// the pointer's motion events, and a warp (a remote desktop's or an accessibility tool's
// pointer moves, XWarpPointer) makes none of those, so it would stay where it was.
#pragma once

#include <SDL2/SDL.h>

namespace qj {

// The pointer relative to the top-left of the client area of `window` (-1, -1 when it
// is on another screen); false when the window is not an X11 one, and nothing was asked.
bool queryPointerIn(SDL_Window* window, int& x, int& y);

}  // namespace qj
