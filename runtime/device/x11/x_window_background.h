// A window's background as the X server paints it: where the window grows past its
// picture (maximised, resized), or is uncovered before the program shows its picture
// again, the server fills the exposed part with the window's background colour. Left to
// SDL's default (no background), that part keeps whatever the screen showed there.
#pragma once

#include <SDL2/SDL.h>

namespace qj {

// `colour` is red + green * 256 + blue * 65536. Nothing on another window system.
void setWindowBackgroundOf(SDL_Window* window, int colour);

}  // namespace qj
