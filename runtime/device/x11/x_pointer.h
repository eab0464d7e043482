// Where the pointer is, asked of the X server itself. SDL's global mouse state follows
// the pointer's motion events, and a warp (a remote desktop's or an accessibility tool's
// pointer moves, XWarpPointer) makes none of those, so it would stay where it was.
#pragma once

#include <SDL2/SDL.h>

namespace qj {

class XPointer {
 public:
  // The pointer relative to the top-left of the client area of `window` (-1, -1 when it
  // is on another screen); false when the window is not an X11 one, and nothing was
  // asked. A question costs a round trip to the server: the answer is kept until
  // forget(), which the device calls for every pointer or window event it takes and for
  // every warp of its own (a warp over our window sends such an event too).
  bool positionIn(SDL_Window* window, int& x, int& y);
  void forget() { askedFor_ = nullptr; }

 private:
  SDL_Window* askedFor_ = nullptr;
  int x_ = -1, y_ = -1;
};

}  // namespace qj
