// Where the pointer is, asked of the X server itself. SDL's global mouse state follows
// the pointer's motion events, and a warp (a remote desktop's or an accessibility tool's
// pointer moves, XWarpPointer) makes none of those, so it would stay where it was.
// Kept apart so that the X11 headers' macros stay out of the backend.
#pragma once

struct _XDisplay;

namespace qj {

class XPointer {
 public:
  // The pointer relative to the top-left of `window` (-1, -1 when it is on another
  // screen). A question costs a round trip to the server: the answer is kept until
  // forget(), which the backend calls for every pointer or window event it takes and for
  // every warp of its own (a warp over our window sends such an event too).
  void positionIn(_XDisplay* display, unsigned long window, int& x, int& y);
  void forget() { askedFor_ = 0; }

 private:
  unsigned long askedFor_ = 0;
  int x_ = -1, y_ = -1;
};

}  // namespace qj
